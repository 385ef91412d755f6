#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <cmath>

#include "flashguide/art/ArtParts.h"
#include "flashguide/art/PictureFamilies.h"

namespace vx9kr::art {

namespace {

// The panel fills the middle band of the picture; callouts stand in the free bands above and
// below it. Everything the pages point at lies left of x = 280: a page may lay another picture
// over the rest.
const QRectF kPanel(6.5, 58.5, 306.0, 182.0);

const QRectF kSwitch(32.0, 76.0, 40.0, 54.0);
const QPointF kMidiIn(112.0, 108.0);
const QPointF kMidiOut(162.0, 108.0);
constexpr double kDinRadius = 19.0;
const QRectF kInlet(30.0, 168.0, 44.0, 36.0);
const QPointF kFootSwitch(137.0, 188.0);

// The LED group: an outlined box with its caption, four LEDs in a column with their names.
const QRectF kLedBox(187.5, 72.5, 89.0, 112.0);
constexpr double kLedRadius = 5.5;
constexpr double kLedTop = 104.0;
constexpr double kLedPitch = 21.0;

const QPointF kPowerCallout(52.0, 26.0);
const QPointF kLedCallout(232.0, 274.0);

void PaintRockerSwitch(QPainter& p) {
    // A rocker in a dark bezel, its upper half pressed out ("I" up, "O" down), as the device
    // stands switched off.
    p.setPen(Qt::NoPen);
    p.setBrush(kBezel);
    p.drawRoundedRect(kSwitch, 4.0, 4.0);
    const QRectF rocker = kSwitch.adjusted(5.0, 5.0, -5.0, -5.0);
    const QRectF upper(rocker.left(), rocker.top(), rocker.width(), rocker.height() / 2);
    const QRectF lower(rocker.left(), upper.bottom(), rocker.width(), rocker.height() / 2);
    p.setBrush(QColor(104, 110, 122));
    p.drawRoundedRect(upper, 2.5, 2.5);
    p.setBrush(QColor(78, 84, 96));
    p.drawRoundedRect(lower, 2.5, 2.5);
    p.setPen(QPen(kSteelLight, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(upper.center().x(), upper.top() + 6.0),
               QPointF(upper.center().x(), upper.bottom() - 6.0));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(lower.center(), 4.5, 5.5);
    PaintLabel(p,
               QRectF(kSwitch.left() - 16.0, kSwitch.bottom() + 3.0, kSwitch.width() + 32.0, 15.0),
               QStringLiteral("POWER"));
}

void PaintInlet(QPainter& p) {
    // A mains inlet: the dark socket with its two chamfered top corners and three flat pins.
    p.setPen(QPen(kMetalEdge, 1.0));
    p.setBrush(kSteel);
    p.drawRoundedRect(kInlet, 3.0, 3.0);
    const QRectF socket = kInlet.adjusted(6.0, 6.0, -6.0, -6.0);
    const double chamfer = 6.0;
    QPainterPath shape;
    shape.moveTo(socket.left() + chamfer, socket.top());
    shape.lineTo(socket.right() - chamfer, socket.top());
    shape.lineTo(socket.right(), socket.top() + chamfer);
    shape.lineTo(socket.bottomRight());
    shape.lineTo(socket.bottomLeft());
    shape.lineTo(socket.left(), socket.top() + chamfer);
    shape.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kHole);
    p.drawPath(shape);
    p.setBrush(kSteelLight);
    const double pinY = socket.center().y();
    p.drawRect(QRectF(socket.left() + 6.0, pinY, 2.0, 6.0));
    p.drawRect(QRectF(socket.right() - 8.0, pinY, 2.0, 6.0));
    p.drawRect(QRectF(socket.center().x() - 1.0, socket.top() + 4.0, 2.0, 6.0));
    PaintLabel(p, QRectF(kInlet.left() - 10.0, kInlet.bottom() + 3.0, kInlet.width() + 20.0, 15.0),
               QStringLiteral("AC IN"));
}

void PaintDinSocket(QPainter& p, const QPointF& c, const QString& name) {
    // A 5-pin MIDI socket: steel rim, dark insert, pins on the lower half circle, key at the top.
    p.setPen(QPen(kMetalEdge, 1.0));
    p.setBrush(kSteel);
    p.drawEllipse(c, kDinRadius, kDinRadius);
    p.setPen(Qt::NoPen);
    p.setBrush(kSteelLight);
    p.drawEllipse(c, kDinRadius - 3.0, kDinRadius - 3.0);
    p.setBrush(kHole);
    p.drawEllipse(c, kDinRadius - 5.0, kDinRadius - 5.0);
    p.drawRect(QRectF(c.x() - 2.5, c.y() - kDinRadius + 1.0, 5.0, 4.0));
    p.setBrush(kSteelLight);
    for (int i = 0; i < 5; ++i) {
        const double a = kPi * i / 4.0;
        p.drawEllipse(c + QPointF(std::cos(a), std::sin(a)) * 8.5, 1.7, 1.7);
    }
    PaintLabel(p, QRectF(c.x() - 22.0, c.y() + kDinRadius + 3.0, 44.0, 15.0), name);
}

void PaintMidiSockets(QPainter& p) {
    // "MIDI" over both sockets, with a thin bracket so that it reads as one caption for the two.
    const double top = kMidiIn.y() - kDinRadius - 16.0;
    const QRectF caption(kMidiIn.x(), top - 2.0, kMidiOut.x() - kMidiIn.x(), 14.0);
    PaintLabel(p, caption, QStringLiteral("MIDI"));
    p.setPen(QPen(kInkLight, 1.0));
    const double y = caption.center().y() + 0.5;
    p.drawLine(QPointF(kMidiIn.x(), y), QPointF(caption.center().x() - 18.0, y));
    p.drawLine(QPointF(caption.center().x() + 18.0, y), QPointF(kMidiOut.x(), y));
    p.drawLine(QPointF(kMidiIn.x(), y), QPointF(kMidiIn.x(), y + 4.0));
    p.drawLine(QPointF(kMidiOut.x(), y), QPointF(kMidiOut.x(), y + 4.0));
    PaintDinSocket(p, kMidiIn, QStringLiteral("IN"));
    PaintDinSocket(p, kMidiOut, QStringLiteral("OUT"));
}

void PaintPhoneJack(QPainter& p, const QPointF& c, const QString& name) {
    p.setPen(QPen(kMetalEdge, 1.0));
    p.setBrush(kSteel);
    p.drawEllipse(c, 10.0, 10.0);
    p.setPen(Qt::NoPen);
    p.setBrush(kSteelLight);
    p.drawEllipse(c, 7.0, 7.0);
    p.setBrush(kHole);
    p.drawEllipse(c, 4.0, 4.0);
    PaintLabel(p, QRectF(c.x() - 34.0, c.y() + 13.0, 68.0, 15.0), name);
}

void PaintLedGroup(QPainter& p) {
    // An outline with its caption set into the top line, as a group is marked on the panel.
    const QString caption = QStringLiteral("IN/OUT");
    const QRectF captionBox(kLedBox.left() + 8.0, kLedBox.top() - 7.5, 52.0, 15.0);
    p.setPen(QPen(kInkLight, 1.0));
    p.setBrush(Qt::NoBrush);
    QPainterPath outline;
    outline.moveTo(captionBox.left() - 2.0, kLedBox.top());
    outline.lineTo(kLedBox.left() + 4.0, kLedBox.top());
    outline.quadTo(kLedBox.topLeft(), QPointF(kLedBox.left(), kLedBox.top() + 4.0));
    outline.lineTo(kLedBox.left(), kLedBox.bottom() - 4.0);
    outline.quadTo(kLedBox.bottomLeft(), QPointF(kLedBox.left() + 4.0, kLedBox.bottom()));
    outline.lineTo(kLedBox.right() - 4.0, kLedBox.bottom());
    outline.quadTo(kLedBox.bottomRight(), QPointF(kLedBox.right(), kLedBox.bottom() - 4.0));
    outline.lineTo(kLedBox.right(), kLedBox.top() + 4.0);
    outline.quadTo(kLedBox.topRight(), QPointF(kLedBox.right() - 4.0, kLedBox.top()));
    outline.lineTo(captionBox.right() + 2.0, kLedBox.top());
    p.drawPath(outline);
    PaintLabel(p, captionBox, caption);

    static const char* const kNames[] = {"IN [TX]", "IN [RX]", "OUT [TX]", "OUT [RX]"};
    for (int i = 0; i < 4; ++i) {
        const QPointF led(kLedBox.left() + 13.0, kLedTop + kLedPitch * i);
        PaintLed(p, led, kLedRadius, LedState::Dark);
        PaintLabel(p, QRectF(led.x() + 10.0, led.y() - 8.0, 70.0, 16.0),
                   QString::fromLatin1(kNames[i]), Qt::AlignLeft | Qt::AlignVCenter);
    }
}

}  // namespace

QImage PaintConnectorPanel(const ConnectorCallouts& callouts) {
    QImage image(320, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    PaintMetal(p, BrokenPlate(kPanel, Qt::RightEdge));
    PaintScrew(p, QPointF(kPanel.left() + 10.0, kPanel.top() + 10.0));
    PaintScrew(p, QPointF(kPanel.left() + 10.0, kPanel.bottom() - 10.0));
    PaintRockerSwitch(p);
    PaintInlet(p);
    PaintMidiSockets(p);
    PaintPhoneJack(p, kFootSwitch, QStringLiteral("FOOT SW"));
    PaintLedGroup(p);

    if (callouts.power) {
        PaintCallout(p, kPowerCallout, QPointF(kPowerCallout.x(), kSwitch.top() + 2.0),
                     *callouts.power);
    }
    if (callouts.leds) {
        PaintCallout(p, kLedCallout, QPointF(kLedCallout.x(), kLedBox.bottom()), *callouts.leds);
    }
    p.end();
    return image;
}

}  // namespace vx9kr::art
