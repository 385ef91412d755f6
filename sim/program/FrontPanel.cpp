/*
 * Draws the virtual device's panel and keeps it in step with the device by polling. The
 * constructor builds the POWER and Mode buttons, one LedLamp for each panel LED, and a state line,
 * then starts a timer that calls Refresh every 40 ms. Refresh reads the device's lights and power
 * and pushes them into the lamps and the label. Switching POWER asks the device for Off, On or
 * Boot; Boot only when Mode is already held. Toggling Mode changes only that button's text.
 */
#include "sim/program/FrontPanel.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "artwork/ModelBadge.h"

using vx9kr::sim::DevicePower;
using vx9kr::sim::LedLight;

namespace {

// This array is indexed by LED number, so it must hold kPanelLeds names in the order the device's
// PanelLights uses.
constexpr const char* kLedNames[] = {"IN [TX]", "IN [RX]", "OUT [TX]", "OUT [RX]"};
// A 40 ms poll gives about 25 updates a second, which is fine enough to show each 250 ms half of a
// flash.
constexpr int kRefreshMs = 40;
// A flashing LED is lit half of each period.
constexpr qint64 kFlashPeriodMs = 500;

const QColor kLedLit(92, 230, 110);
const QColor kLedDark(36, 58, 40);

// This text becomes the lamp's accessible description. Any value other than Lit or Flashing falls
// through to "dark".
QString LightText(LedLight light) {
    switch (light) {
        case LedLight::Lit:
            return QStringLiteral("lit");
        case LedLight::Flashing:
            return QStringLiteral("flashing");
        case LedLight::Dark:
            break;
    }
    return QStringLiteral("dark");
}

// Any value other than On or Boot falls through to the Off text.
QString PowerText(DevicePower power) {
    switch (power) {
        case DevicePower::On:
            return QStringLiteral("On: the LCD CPU answers.");
        case DevicePower::Boot:
            return QStringLiteral("On in boot mode: the Main CPU's boot loader answers.");
        case DevicePower::Off:
            break;
    }
    return QStringLiteral("Off: the device answers nothing.");
}

}  // namespace

LedLamp::LedLamp(QWidget* parent) : QWidget(parent) {}

QSize LedLamp::sizeHint() const {
    // The lamp is square, 4 pixels taller than the font's line height, so it sits level with its
    // name label.
    const int side = fontMetrics().height() + 4;
    return {side, side};
}

void LedLamp::Show(LedLight light, bool flashPhaseOn) {
    // A flashing lamp is lit only in the on half of the period. The accessible description names
    // the mode rather than the momentary phase, so it does not change with each blink.
    const bool lit = light == LedLight::Lit || (light == LedLight::Flashing && flashPhaseOn);
    setAccessibleDescription(LightText(light));
    // The lamp repaints only when what it shows changes, so polling an unchanged lamp costs no
    // paint.
    if (lit != lit_) {
        lit_ = lit;
        update();
    }
}

void LedLamp::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The circle is 2 pixels smaller than the shorter side and centred, so its 1-pixel outline is
    // not clipped. For example, a 20x30 widget gets an 18-pixel circle at (1, 6).
    const int side = std::min(width(), height()) - 2;
    const QRectF lamp((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    painter.setPen(QPen(QColor(20, 20, 20), 1.0));
    painter.setBrush(lit_ ? kLedLit : kLedDark);
    painter.drawEllipse(lamp);
    if (lit_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 120));
        // Draws a translucent highlight toward the upper left. For an 18-pixel lamp it starts 3.6
        // and 2.7 in from the top-left corner and stops 8.1 and 9 short of the right and bottom
        // edges.
        painter.drawEllipse(lamp.adjusted(side * 0.2, side * 0.15, -side * 0.45, -side * 0.5));
    }
}

FrontPanel::FrontPanel(vx9kr::sim::VirtualVx9kr& device, const QString& ports) : device_(device) {
    setWindowTitle(QStringLiteral("VX9KR (virtual device)"));
    setWindowIcon(ModelBadgeIcon());

    auto* badge = new QLabel(this);
    badge->setPixmap(QPixmap::fromImage(PaintModelBadge(64)));
    badge->setAccessibleName(QStringLiteral("VX9KR"));
    power_ = new QPushButton(QStringLiteral("&POWER"), this);
    power_->setCheckable(true);
    power_->setAccessibleName(QStringLiteral("POWER switch"));
    mode_ = new QPushButton(QStringLiteral("&Mode (rear panel)"), this);
    mode_->setCheckable(true);
    mode_->setAccessibleName(QStringLiteral("Mode switch"));
    mode_->setToolTip(
        QStringLiteral("Held down while it is pressed in; hold it while switching on "
                       "to start in boot mode."));

    auto* lights = new QGroupBox(QStringLiteral("IN/OUT"), this);
    auto* grid = new QGridLayout(lights);
    // Row 0 holds the lamps and row 1 their names, one column for each LED.
    for (int led = 0; led < vx9kr::sim::kPanelLeds; ++led) {
        leds_[led] = new LedLamp(lights);
        leds_[led]->setAccessibleName(QString::fromUtf8(kLedNames[led]));
        auto* name = new QLabel(QString::fromUtf8(kLedNames[led]), lights);
        grid->addWidget(leds_[led], 0, led, Qt::AlignHCenter);
        grid->addWidget(name, 1, led, Qt::AlignHCenter);
    }
    state_ = new QLabel(this);
    state_->setAccessibleName(QStringLiteral("State"));
    auto* where = new QLabel(ports, this);
    where->setWordWrap(true);

    auto* switches = new QVBoxLayout;
    switches->addWidget(power_);
    switches->addWidget(mode_);
    auto* row = new QHBoxLayout;
    row->addWidget(badge, 0, Qt::AlignTop);
    row->addLayout(switches);
    row->addWidget(lights, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(state_);
    layout->addWidget(where);

    // Only POWER acts on the device. The Mode state is read at the moment POWER is switched on.
    connect(power_, &QPushButton::toggled, this, &FrontPanel::OnPower);
    connect(mode_, &QPushButton::toggled, this, [this](bool held) {
        mode_->setText(held ? QStringLiteral("&Mode (rear panel): held")
                            : QStringLiteral("&Mode (rear panel)"));
    });
    power_->setChecked(device_.Power() != DevicePower::Off);
    mode_->setChecked(device_.Power() == DevicePower::Boot);
    // The panel does not wait for signals from the device; this timer is the only path by which
    // light and power changes reach the widgets.
    connect(&refresh_, &QTimer::timeout, this, &FrontPanel::Refresh);
    refresh_.start(kRefreshMs);
    Refresh();
}

void FrontPanel::OnPower(bool on) {
    // Released means Off. Pressed means Boot if Mode is held at that moment, otherwise On. Holding
    // Mode afterwards changes nothing until POWER is switched again.
    const DevicePower power =
        !on ? DevicePower::Off : (mode_->isChecked() ? DevicePower::Boot : DevicePower::On);
    // A failed switch only shows a warning. The button stays where it was put, and the state line
    // shows the device's actual power after the Refresh below.
    if (const vx9kr::Result<void> switched = device_.SetPower(power); !switched)
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(switched.Error()));
    Refresh();
}

void FrontPanel::Refresh() {
    const vx9kr::sim::PanelLights lights = device_.Lights();
    // The phase comes from the wall clock, so all flashing lamps blink together. For example, a
    // time of 1230 ms gives 1230 % 500 = 230, which is below 250, so the phase is on.
    const bool phaseOn = QDateTime::currentMSecsSinceEpoch() % kFlashPeriodMs < kFlashPeriodMs / 2;
    for (int led = 0; led < vx9kr::sim::kPanelLeds; ++led)
        leds_[led]->Show(lights[led], phaseOn);
    const QString text = PowerText(device_.Power());
    // The label is set only when its text changes, so it is not re-laid out every 40 ms.
    if (state_->text() != text)
        state_->setText(text);
}

void FrontPanel::closeEvent(QCloseEvent* event) {
    // Closing the panel ends the device; the program keeps its state as it ends.
    refresh_.stop();
    // Polling stops before the window goes; the close then proceeds.
    event->accept();
}
