#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "harness/winmm_loop/CableTable.h"

namespace vx9kr::loop {

// The driver in one process: the cables as the registry named them when winmm loaded it, each
// a MIDI input and output of the same device number, and the messages winmm hands on.
class LoopDriver {
  public:
    LoopDriver();
    DWORD InMessage(UINT device, UINT message, DWORD_PTR user, DWORD_PTR param1, DWORD_PTR param2);
    DWORD OutMessage(UINT device, UINT message, DWORD_PTR user, DWORD_PTR param1, DWORD_PTR param2);
    // Devices still open keep the driver: their threads may be running.
    bool InUse() const { return openDevices_.load() > 0; }

  private:
    DWORD OpenInput(UINT device, DWORD_PTR user, DWORD_PTR desc, DWORD flags);
    DWORD OpenOutput(UINT device, DWORD_PTR user, DWORD_PTR desc, DWORD flags);
    DWORD InCaps(UINT device, DWORD_PTR caps, DWORD_PTR size) const;
    DWORD OutCaps(UINT device, DWORD_PTR caps, DWORD_PTR size) const;

    std::vector<std::wstring> names_;
    std::shared_ptr<CableTable> table_;
    std::vector<int> slots_;
    std::atomic<int> openDevices_{0};
};

}  // namespace vx9kr::loop
