#pragma once

#include <array>
#include <chrono>

#include "platform/Clock.h"

namespace vx9kr::sim {

enum class LedLight { Dark, Lit, Flashing };

// The four LEDs in panel order: IN [TX], IN [RX], OUT [TX], OUT [RX].
inline constexpr int kPanelLeds = 4;
using PanelLights = std::array<LedLight, kPanelLeds>;

// How a start goes, as the LEDs show it.
enum class PanelStart {
    Normal,    // the LEDs light in succession from the left, some flash, then all go dark
    AdUpdate,  // IN [TX] lit and the other three flashing while the AD firmware is written, then
               // all four lit
    BootMode,  // all four lit
};

// The front panel's four LEDs over time, as the guide tells the operator to watch them. All the
// times shrink by `timeScale`, so that a rehearsal need not take as long as the device does.
class PanelLeds {
  public:
    // The guide's times at a scale of 1.
    static constexpr Clock::Duration kStartUp = std::chrono::seconds(20);
    static constexpr Clock::Duration kEachInSuccession = std::chrono::seconds(1);
    static constexpr Clock::Duration kFlashing = std::chrono::seconds(10);
    static constexpr Clock::Duration kAdUpdate = std::chrono::minutes(5);
    static constexpr Clock::Duration kBootLights = std::chrono::seconds(2);

    explicit PanelLeds(double timeScale = 1.0) : scale_(timeScale) {}

    void PowerOn(Clock::Duration now, PanelStart start);
    void PowerOff();

    // What the LEDs show at `now`.
    PanelLights At(Clock::Duration now) const;
    // Whether the AD firmware's writing, which a start of kind AdUpdate began, is over at `now`.
    bool AdUpdateDone(Clock::Duration now) const;

  private:
    Clock::Duration Scaled(Clock::Duration length) const;

    double scale_;
    bool on_ = false;
    PanelStart start_ = PanelStart::Normal;
    Clock::Duration onAt_{0};
};

}  // namespace vx9kr::sim
