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
#include "harness/winmm_loop/MidiByteParser.h"
#include "harness/winmm_loop/SlimLock.h"

namespace vx9kr::loop {

// One open input of a cable, the only one in the prefix. A thread of its own takes the cable's
// bytes as they come and hands them to the client: short messages with MIM_DATA, SysEx frames
// in the headers it queued, in order, with MIM_LONGDATA when a header is full or a frame ends.
class LoopInput : public std::enable_shared_from_this<LoopInput> {
  public:
    LoopInput(std::shared_ptr<CableTable> table, int slot, const MIDIOPENDESC& desc, DWORD flags);
    ~LoopInput();
    LoopInput(const LoopInput&) = delete;
    LoopInput& operator=(const LoopInput&) = delete;

    DWORD Open();
    DWORD Close();
    DWORD AddBuffer(MIDIHDR* header, DWORD_PTR size);
    DWORD Start();
    DWORD Stop();
    DWORD Reset();

  private:
    struct Notice {
        UINT message;
        DWORD_PTR param1;
        DWORD_PTR param2;
    };

    static DWORD WINAPI ThreadMain(void* self);
    void Run();
    std::size_t Drain(std::span<std::uint8_t> out);
    void Deliver(std::span<const std::uint8_t> bytes);
    void HandleByte(std::uint8_t byte, std::vector<Notice>& notices);
    void PutSysEx(std::uint8_t byte, std::vector<Notice>& notices);
    void Complete(UINT message, std::vector<Notice>& notices);
    DWORD Stamp() const;
    void CountDropped(std::uint32_t frames);

    std::shared_ptr<CableTable> table_;
    int slot_;
    ClientCallback client_;
    SlimLock lock_;
    std::deque<MIDIHDR*> queue_;
    MidiByteParser parser_;
    bool started_ = false;
    std::uint64_t startTick_ = 0;
    // The rest of the frame on the cable goes nowhere: a header was wanting, or a reset came.
    bool skipFrame_ = false;
    std::uint32_t droppedFrames_ = 0;
    bool closed_ = false;
    HANDLE stop_;
    HANDLE thread_ = nullptr;
    DWORD threadId_ = 0;
};

}  // namespace vx9kr::loop
