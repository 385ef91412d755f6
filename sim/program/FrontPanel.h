#pragma once

#include <QTimer>
#include <QWidget>
#include <array>

#include "sim/device/VirtualVx9kr.h"

class QLabel;
class QPushButton;

// One of the panel's LEDs: dark, lit, or flashing.
class LedLamp final : public QWidget {
    Q_OBJECT

  public:
    explicit LedLamp(QWidget* parent);
    void Show(vx9kr::sim::LedLight light, bool flashPhaseOn);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool lit_ = false;
};

// The virtual VX9KR's front panel: the POWER switch, the rear panel's Mode switch (held while
// it is down; held while switching on, the device starts in boot mode), and the four IN/OUT
// [TX]/[RX] LEDs, which show what the guide tells the operator to watch and flicker with the
// MIDI traffic.
class FrontPanel final : public QWidget {
    Q_OBJECT

  public:
    FrontPanel(vx9kr::sim::VirtualVx9kr& device, const QString& ports);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void OnPower(bool on);
    void Refresh();

    vx9kr::sim::VirtualVx9kr& device_;
    QPushButton* power_;
    QPushButton* mode_;
    std::array<LedLamp*, vx9kr::sim::kPanelLeds> leds_{};
    QLabel* state_;
    QTimer refresh_;
};
