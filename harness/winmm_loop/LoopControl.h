#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "harness/winmm_loop/LoopRegistry.h"

namespace vx9kr::loop {

class CableTable;

// Steers the loop cables of the running Wine prefix (the driver winemidiloop.drv, installed by
// scripts/wine-midi-loop) through the state its processes share: every process of the prefix
// sees a change at once. What is set is also kept in the registry, so it outlives this object
// and holds for processes started later. Cable names are UTF-8, as WinMM lists them.
class LoopControl {
  public:
    LoopControl();
    ~LoopControl();
    LoopControl(const LoopControl&) = delete;
    LoopControl& operator=(const LoopControl&) = delete;

    // False when the shared state could not be reached; every call below then fails.
    bool Reachable() const;
    // The cables as the registry names them, each cut to WinMM's 31 characters.
    std::vector<std::string> Cables() const;

    // Pulls the cable's interface out: opens answer MMSYSERR_NODRIVER, sends on an open output
    // MIDIERR_NODEVICE, and an open input hears nothing. False for a cable not installed.
    bool Vanish(std::string_view cable);
    bool Restore(std::string_view cable);
    std::optional<bool> Vanished(std::string_view cable) const;
    // SysEx frames the cable's input dropped for want of a queued header, ever.
    std::optional<std::uint32_t> Dropped(std::string_view cable) const;
    // The wire's speed in baud at 10 bits a byte; 0 sends at once. An output takes the pace
    // anew for each message it sends.
    bool SetPace(std::string_view cable, std::uint32_t baud);
    std::optional<std::uint32_t> Pace(std::string_view cable) const;

  private:
    std::optional<std::uint32_t> Read(std::string_view cable, CableSetting setting) const;
    bool Write(std::string_view cable, CableSetting setting, std::uint32_t value);

    std::shared_ptr<CableTable> table_;
};

}  // namespace vx9kr::loop
