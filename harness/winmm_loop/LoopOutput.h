#pragma once

#include <windows.h>
// The rest of the system's headers build on the types windows.h declares.
#include <mmsystem.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "harness/winmm_loop/CableTable.h"
#include "harness/winmm_loop/ClientCallback.h"
#include "harness/winmm_loop/SlimLock.h"

namespace vx9kr::loop {

// One open output of a cable. On a cable without pace a message goes on the cable before the
// call returns, as with Wine's own drivers: Wine's MIDI mapper and stream player hand over
// headers that live only for the call and take them back at once. On a paced cable, or behind
// messages still waiting, it waits in order for a thread of its own, which puts it on the cable
// at the cable's pace and then hands each header back with MOM_DONE, as a device on a wire does.
class LoopOutput : public std::enable_shared_from_this<LoopOutput> {
  public:
    LoopOutput(std::shared_ptr<CableTable> table, int slot, const MIDIOPENDESC& desc, DWORD flags);
    ~LoopOutput();
    LoopOutput(const LoopOutput&) = delete;
    LoopOutput& operator=(const LoopOutput&) = delete;

    DWORD Open();
    DWORD Close();
    DWORD ShortMessage(DWORD message);
    DWORD LongMessage(MIDIHDR* header, DWORD_PTR size);
    DWORD Reset();

  private:
    struct Pending {
        std::uint64_t id;
        MIDIHDR* header;
        std::vector<std::uint8_t> bytes;
    };

    // Puts `bytes` on an unpaced cable with nothing waiting before them; false when they must
    // wait their turn. Called with lock_ held.
    bool SentAtOnce(std::span<const std::uint8_t> bytes);
    static DWORD WINAPI ThreadMain(void* self);
    bool Vanished() const;
    void Run();
    bool SendNext();
    void Transmit(std::span<const std::uint8_t> bytes, std::uint32_t baud);
    bool WaitUntil(std::uint64_t dueMicroseconds) const;
    bool WriteToCable(std::span<const std::uint8_t> bytes);
    std::uint32_t Pace() const;

    std::shared_ptr<CableTable> table_;
    int slot_;
    ClientCallback client_;
    SlimLock lock_;
    std::deque<Pending> queue_;
    std::uint64_t nextId_ = 1;
    std::uint64_t sending_ = 0;
    std::uint8_t runningStatus_ = 0;
    // Set by a close: the worker ends once the short messages still waiting are on the cable.
    bool closing_ = false;
    // The worker's alone: when the wire is free for the next byte.
    std::uint64_t wireFreeAt_ = 0;
    HANDLE wake_;
    HANDLE abort_;
    HANDLE stop_;
    HANDLE thread_ = nullptr;
    DWORD threadId_ = 0;
};

}  // namespace vx9kr::loop
