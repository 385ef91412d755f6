#include "harness/winmm_loop/LoopInput.h"

#include <mutex>
#include <string>

#include "harness/winmm_loop/ByteRing.h"
#include "harness/winmm_loop/LoopRegistry.h"
#include "harness/winmm_loop/MidiHeaders.h"
#include "harness/winmm_loop/ProcessIdentity.h"

namespace vx9kr::loop {
namespace {

// The thread looks at the ring now and then even without news, so a lost wake costs little.
constexpr DWORD kIdleWaitMs = 250;
// A client may be inside a callback waiting for a lock that the thread closing holds (RtMidi
// does so): the close goes on after this rather than wait for ever.
constexpr DWORD kThreadEndWaitMs = 2000;

}  // namespace

LoopInput::LoopInput(std::shared_ptr<CableTable> table, int slot, const MIDIOPENDESC& desc,
                     DWORD flags)
    : table_(std::move(table)),
      slot_(slot),
      client_(desc, flags),
      stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

LoopInput::~LoopInput() {
    for (HANDLE handle : {stop_, thread_}) {
        if (handle != nullptr) {
            CloseHandle(handle);
        }
    }
}

DWORD LoopInput::Open() {
    if (stop_ == nullptr) {
        return MMSYSERR_NOMEM;
    }
    {
        CableTable::Lock lock(*table_);
        if (!lock) {
            return MMSYSERR_ERROR;
        }
        CableSlot& slot = table_->Slot(slot_);
        if (slot.vanished != 0) {
            return MMSYSERR_NODRIVER;
        }
        // An owner that died without closing leaves its mark; only a living one holds.
        if (IsAlive(slot.inputOwner)) {
            return MMSYSERR_ALLOCATED;
        }
        slot.inputOwner = CurrentProcess();
        RingClear(slot);
    }
    auto* keep = new std::shared_ptr<LoopInput>(shared_from_this());
    thread_ = CreateThread(nullptr, 0, ThreadMain, keep, 0, &threadId_);
    if (thread_ == nullptr) {
        delete keep;
        CableTable::Lock lock(*table_);
        if (lock) {
            table_->Slot(slot_).inputOwner = {};
        }
        return MMSYSERR_NOMEM;
    }
    client_.Notify(MIM_OPEN, 0, 0);
    return MMSYSERR_NOERROR;
}

DWORD LoopInput::Close() {
    {
        std::lock_guard guard(lock_);
        if (!queue_.empty()) {
            return MIDIERR_STILLPLAYING;
        }
        closed_ = true;
    }
    SetEvent(stop_);
    if (GetCurrentThreadId() != threadId_) {
        WaitForSingleObject(thread_, kThreadEndWaitMs);
    }
    {
        CableTable::Lock lock(*table_);
        if (lock && table_->Slot(slot_).inputOwner.pid == GetCurrentProcessId()) {
            table_->Slot(slot_).inputOwner = {};
        }
    }
    client_.Notify(MIM_CLOSE, 0, 0);
    return MMSYSERR_NOERROR;
}

DWORD LoopInput::AddBuffer(MIDIHDR* header, DWORD_PTR size) {
    if (const DWORD error = CheckQueueable(header, size); error != MMSYSERR_NOERROR) {
        return error;
    }
    std::lock_guard guard(lock_);
    header->dwFlags = (header->dwFlags & ~MHDR_DONE) | MHDR_INQUEUE;
    header->dwBytesRecorded = 0;
    header->lpNext = nullptr;
    queue_.push_back(header);
    return MMSYSERR_NOERROR;
}

DWORD LoopInput::Start() {
    std::lock_guard guard(lock_);
    if (started_) {
        return MMSYSERR_NOERROR;
    }
    // What the cable carried before the start is not the client's: it goes with the ring.
    CableTable::Lock lock(*table_);
    if (lock) {
        RingClear(table_->Slot(slot_));
    }
    started_ = true;
    startTick_ = GetTickCount64();
    parser_.Reset();
    skipFrame_ = false;
    return MMSYSERR_NOERROR;
}

DWORD LoopInput::Stop() {
    std::vector<Notice> notices;
    {
        std::lock_guard guard(lock_);
        // A frame under way comes back as far as it got; empty headers stay queued.
        if (!queue_.empty() && queue_.front()->dwBytesRecorded > 0) {
            Complete(MIM_LONGDATA, notices);
        }
        started_ = false;
    }
    for (const Notice& notice : notices) {
        client_.Notify(notice.message, notice.param1, notice.param2);
    }
    return MMSYSERR_NOERROR;
}

DWORD LoopInput::Reset() {
    std::vector<Notice> notices;
    {
        std::lock_guard guard(lock_);
        while (!queue_.empty()) {
            Complete(MIM_LONGDATA, notices);
        }
        started_ = false;
        skipFrame_ = true;
    }
    for (const Notice& notice : notices) {
        client_.Notify(notice.message, notice.param1, notice.param2);
    }
    return MMSYSERR_NOERROR;
}

DWORD WINAPI LoopInput::ThreadMain(void* self) {
    std::unique_ptr<std::shared_ptr<LoopInput>> keep(
        static_cast<std::shared_ptr<LoopInput>*>(self));
    (*keep)->Run();
    return 0;
}

void LoopInput::Run() {
    std::vector<std::uint8_t> bytes(kRingSize);
    const HANDLE events[] = {stop_, table_->DataEvent(slot_)};
    while (WaitForMultipleObjects(2, events, FALSE, kIdleWaitMs) != WAIT_OBJECT_0) {
        std::size_t count = 0;
        {
            // Taken and judged under one lock, so that a start in between cannot pass on what
            // came before it.
            std::lock_guard guard(lock_);
            count = Drain(bytes);
            if (!started_) {
                count = 0;
            }
        }
        Deliver(std::span(bytes.data(), count));
    }
}

std::size_t LoopInput::Drain(std::span<std::uint8_t> out) {
    CableTable::Lock lock(*table_);
    if (!lock) {
        return 0;
    }
    CableSlot& slot = table_->Slot(slot_);
    const std::size_t count = RingRead(slot, out);
    SetEvent(table_->RoomEvent(slot_));
    // A vanished cable's input hears nothing, not even what was under way.
    return slot.vanished != 0 ? 0 : count;
}

void LoopInput::Deliver(std::span<const std::uint8_t> bytes) {
    std::size_t next = 0;
    while (next < bytes.size()) {
        std::vector<Notice> notices;
        std::uint32_t dropped = 0;
        {
            std::lock_guard guard(lock_);
            if (closed_) {
                return;
            }
            while (next < bytes.size() && notices.empty()) {
                HandleByte(bytes[next++], notices);
            }
            dropped = droppedFrames_;
            droppedFrames_ = 0;
        }
        // Counted before anything later reaches the client, so that what the client then
        // reads of the count includes it.
        CountDropped(dropped);
        // The client may queue the header again from here, and the frame may need it.
        for (const Notice& notice : notices) {
            client_.Notify(notice.message, notice.param1, notice.param2);
        }
    }
}

void LoopInput::HandleByte(std::uint8_t byte, std::vector<Notice>& notices) {
    if (!started_) {
        return;
    }
    const ParsedByte parsed = parser_.Feed(byte);
    if (parsed.cutFrame) {
        if (!skipFrame_ && !queue_.empty() && queue_.front()->dwBytesRecorded > 0) {
            Complete(MIM_LONGERROR, notices);
        }
        skipFrame_ = false;
    }
    switch (parsed.kind) {
        case ParsedByte::Kind::Short:
            notices.push_back({MIM_DATA, parsed.message, Stamp()});
            break;
        case ParsedByte::Kind::SysExStart:
            skipFrame_ = false;
            PutSysEx(byte, notices);
            break;
        case ParsedByte::Kind::SysExData:
            PutSysEx(byte, notices);
            break;
        case ParsedByte::Kind::SysExEnd:
            PutSysEx(byte, notices);
            if (!skipFrame_ && !queue_.empty() && queue_.front()->dwBytesRecorded > 0) {
                Complete(MIM_LONGDATA, notices);
            }
            break;
        case ParsedByte::Kind::Nothing:
            break;
    }
}

void LoopInput::PutSysEx(std::uint8_t byte, std::vector<Notice>& notices) {
    if (skipFrame_) {
        return;
    }
    // The client owns the header's fields; one it shrank while queued counts as full.
    while (!queue_.empty() && queue_.front()->dwBytesRecorded >= queue_.front()->dwBufferLength) {
        Complete(MIM_LONGDATA, notices);
    }
    if (queue_.empty()) {
        skipFrame_ = true;
        ++droppedFrames_;
        return;
    }
    MIDIHDR* header = queue_.front();
    header->lpData[header->dwBytesRecorded++] = static_cast<char>(byte);
    if (header->dwBytesRecorded == header->dwBufferLength) {
        Complete(MIM_LONGDATA, notices);
    }
}

void LoopInput::Complete(UINT message, std::vector<Notice>& notices) {
    MIDIHDR* header = queue_.front();
    queue_.pop_front();
    header->dwFlags = (header->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
    notices.push_back({message, reinterpret_cast<DWORD_PTR>(header), Stamp()});
}

DWORD LoopInput::Stamp() const {
    return started_ ? static_cast<DWORD>(GetTickCount64() - startTick_) : 0;
}

void LoopInput::CountDropped(std::uint32_t frames) {
    if (frames == 0) {
        return;
    }
    std::wstring name;
    std::uint32_t total = 0;
    {
        CableTable::Lock lock(*table_);
        if (!lock) {
            return;
        }
        CableSlot& slot = table_->Slot(slot_);
        slot.dropped += frames;
        total = slot.dropped;
        name = slot.name;
    }
    WriteCableSetting(CableSetting::Dropped, name, total);
}

}  // namespace vx9kr::loop
