#include "harness/winmm_loop/LoopOutput.h"

#include <algorithm>
#include <mutex>

#include "harness/winmm_loop/ByteRing.h"
#include "harness/winmm_loop/MidiByteParser.h"
#include "harness/winmm_loop/MidiHeaders.h"
#include "harness/winmm_loop/ProcessIdentity.h"
#include "harness/winmm_loop/WireTime.h"

namespace vx9kr::loop {
namespace {

// The worker looks up now and then even without news, so that nothing hangs on a lost wake.
constexpr DWORD kIdleWaitMs = 250;
// Bytes put on a paced cable at a time: about 10 ms at MIDI's 31250 baud.
constexpr std::size_t kPacedChunk = 32;
// How long a sender waits for room in a ring whose reader is alive but does not read.
constexpr std::uint64_t kRoomWaitMicroseconds = 5'000'000;
constexpr DWORD kRoomPollMs = 50;
constexpr DWORD kThreadEndWaitMs = 2000;
// How long a close lets the worker put the short messages still waiting on the cable.
constexpr DWORD kDrainWaitMs = 2000;

}  // namespace

LoopOutput::LoopOutput(std::shared_ptr<CableTable> table, int slot, const MIDIOPENDESC& desc,
                       DWORD flags)
    : table_(std::move(table)),
      slot_(slot),
      client_(desc, flags),
      wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      abort_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

LoopOutput::~LoopOutput() {
    for (HANDLE handle : {wake_, abort_, stop_, thread_}) {
        if (handle != nullptr) {
            CloseHandle(handle);
        }
    }
}

DWORD LoopOutput::Open() {
    if (wake_ == nullptr || abort_ == nullptr || stop_ == nullptr) {
        return MMSYSERR_NOMEM;
    }
    if (Vanished()) {
        return MMSYSERR_NODRIVER;
    }
    // The thread keeps the output alive for as long as it runs, even past a close that could
    // not wait for it.
    auto* keep = new std::shared_ptr<LoopOutput>(shared_from_this());
    thread_ = CreateThread(nullptr, 0, ThreadMain, keep, 0, &threadId_);
    if (thread_ == nullptr) {
        delete keep;
        return MMSYSERR_NOMEM;
    }
    client_.Notify(MOM_OPEN, 0, 0);
    return MMSYSERR_NOERROR;
}

DWORD LoopOutput::Close() {
    {
        std::lock_guard guard(lock_);
        // Only a header the client still owns holds the device open. Wine's winmm frees the
        // handle whatever the answer, so refusing for short messages would leave the device open
        // for good, and a client that closes right after its last note (RtMidi does) cannot
        // close it again.
        if (std::any_of(queue_.begin(), queue_.end(),
                        [](const Pending& pending) { return pending.header != nullptr; })) {
            return MIDIERR_STILLPLAYING;
        }
        closing_ = true;
    }
    SetEvent(wake_);
    // The short messages already sent go on the cable first, as on a wire; a worker that cannot
    // get them there in time is stopped.
    if (GetCurrentThreadId() == threadId_ ||
        WaitForSingleObject(thread_, kDrainWaitMs) != WAIT_OBJECT_0) {
        SetEvent(stop_);
        if (GetCurrentThreadId() != threadId_) {
            WaitForSingleObject(thread_, kThreadEndWaitMs);
        }
    }
    client_.Notify(MOM_CLOSE, 0, 0);
    return MMSYSERR_NOERROR;
}

DWORD LoopOutput::ShortMessage(DWORD message) {
    if (Vanished()) {
        return MIDIERR_NODEVICE;
    }
    const auto status = static_cast<std::uint8_t>(message & 0xFF);
    std::vector<std::uint8_t> bytes;
    std::lock_guard guard(lock_);
    if (status & 0x80) {
        bytes.push_back(status);
        if (status < 0xF0) {
            runningStatus_ = status;
        } else if (status < 0xF8) {
            runningStatus_ = 0;
        }
    }
    const int length = DataLength((status & 0x80) ? status : runningStatus_);
    for (int i = 0; i < length; ++i) {
        bytes.push_back(static_cast<std::uint8_t>((message >> (8 * (i + 1))) & 0xFF));
    }
    if (bytes.empty() || SentAtOnce(bytes)) {
        return MMSYSERR_NOERROR;
    }
    queue_.push_back({nextId_++, nullptr, std::move(bytes)});
    SetEvent(wake_);
    return MMSYSERR_NOERROR;
}

DWORD LoopOutput::LongMessage(MIDIHDR* header, DWORD_PTR size) {
    if (const DWORD error = CheckQueueable(header, size); error != MMSYSERR_NOERROR) {
        return error;
    }
    if (Vanished()) {
        return MIDIERR_NODEVICE;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(header->lpData);
    std::vector<std::uint8_t> bytes(data, data + header->dwBufferLength);
    std::unique_lock guard(lock_);
    runningStatus_ = 0;
    if (SentAtOnce(bytes)) {
        header->dwFlags = (header->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
        guard.unlock();
        client_.Notify(MOM_DONE, reinterpret_cast<DWORD_PTR>(header), 0);
        return MMSYSERR_NOERROR;
    }
    header->dwFlags = (header->dwFlags & ~MHDR_DONE) | MHDR_INQUEUE;
    queue_.push_back({nextId_++, header, std::move(bytes)});
    SetEvent(wake_);
    return MMSYSERR_NOERROR;
}

bool LoopOutput::SentAtOnce(std::span<const std::uint8_t> bytes) {
    if (!queue_.empty() || sending_ != 0 || Pace() != 0) {
        return false;
    }
    // A cable that vanishes halfway loses the rest, as on the worker's way.
    WriteToCable(bytes);
    return true;
}

DWORD LoopOutput::Reset() {
    std::deque<Pending> taken;
    {
        std::lock_guard guard(lock_);
        taken.swap(queue_);
        sending_ = 0;
        runningStatus_ = 0;
        for (const Pending& pending : taken) {
            if (pending.header != nullptr) {
                pending.header->dwFlags = (pending.header->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
            }
        }
        SetEvent(abort_);
    }
    for (const Pending& pending : taken) {
        if (pending.header != nullptr) {
            client_.Notify(MOM_DONE, reinterpret_cast<DWORD_PTR>(pending.header), 0);
        }
    }
    return MMSYSERR_NOERROR;
}

DWORD WINAPI LoopOutput::ThreadMain(void* self) {
    std::unique_ptr<std::shared_ptr<LoopOutput>> keep(
        static_cast<std::shared_ptr<LoopOutput>*>(self));
    (*keep)->Run();
    return 0;
}

bool LoopOutput::Vanished() const {
    CableTable::Lock lock(*table_);
    return !lock || table_->Slot(slot_).vanished != 0;
}

std::uint32_t LoopOutput::Pace() const {
    CableTable::Lock lock(*table_);
    return lock ? table_->Slot(slot_).baud : 0;
}

void LoopOutput::Run() {
    const HANDLE events[] = {stop_, wake_};
    while (WaitForMultipleObjects(2, events, FALSE, kIdleWaitMs) != WAIT_OBJECT_0) {
        while (SendNext()) {
        }
        std::lock_guard guard(lock_);
        if (closing_ && queue_.empty()) {
            return;
        }
    }
}

bool LoopOutput::SendNext() {
    std::uint64_t id = 0;
    std::vector<std::uint8_t> bytes;
    {
        std::lock_guard guard(lock_);
        if (queue_.empty() || WaitForSingleObject(stop_, 0) == WAIT_OBJECT_0) {
            return false;
        }
        id = queue_.front().id;
        bytes = queue_.front().bytes;
        sending_ = id;
        ResetEvent(abort_);
    }
    // A cable that vanishes halfway loses the rest, and the header still comes back.
    Transmit(bytes, Pace());
    MIDIHDR* done = nullptr;
    {
        std::lock_guard guard(lock_);
        if (sending_ != id || queue_.empty() || queue_.front().id != id) {
            return true;
        }
        done = queue_.front().header;
        queue_.pop_front();
        sending_ = 0;
        if (done != nullptr) {
            done->dwFlags = (done->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
        }
    }
    if (done != nullptr) {
        client_.Notify(MOM_DONE, reinterpret_cast<DWORD_PTR>(done), 0);
    }
    return true;
}

void LoopOutput::Transmit(std::span<const std::uint8_t> bytes, std::uint32_t baud) {
    if (baud == 0) {
        wireFreeAt_ = NowMicroseconds();
        WriteToCable(bytes);
        return;
    }
    const std::uint64_t start = std::max(wireFreeAt_, NowMicroseconds());
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const std::size_t chunk = std::min(kPacedChunk, bytes.size() - sent);
        wireFreeAt_ = start + WireMicroseconds(sent + chunk, baud);
        if (!WaitUntil(wireFreeAt_) || !WriteToCable(bytes.subspan(sent, chunk))) {
            return;
        }
        sent += chunk;
    }
}

bool LoopOutput::WaitUntil(std::uint64_t dueMicroseconds) const {
    const HANDLE events[] = {stop_, abort_};
    for (std::uint64_t now = NowMicroseconds(); now < dueMicroseconds; now = NowMicroseconds()) {
        const auto waitMs = static_cast<DWORD>((dueMicroseconds - now + 999) / 1000);
        if (WaitForMultipleObjects(2, events, FALSE, waitMs) != WAIT_TIMEOUT) {
            return false;
        }
    }
    return true;
}

bool LoopOutput::WriteToCable(std::span<const std::uint8_t> bytes) {
    const std::uint64_t giveUpAt = NowMicroseconds() + kRoomWaitMicroseconds;
    while (!bytes.empty()) {
        {
            CableTable::Lock lock(*table_);
            if (!lock) {
                return false;
            }
            CableSlot& slot = table_->Slot(slot_);
            if (slot.vanished != 0) {
                return false;
            }
            // Nobody at the other end: the bytes fall off the cable, as on a wire.
            if (slot.inputOwner.pid == 0) {
                return true;
            }
            const std::size_t written = RingWrite(slot, bytes);
            bytes = bytes.subspan(written);
            if (written > 0) {
                SetEvent(table_->DataEvent(slot_));
            }
            if (!bytes.empty() && !IsAlive(slot.inputOwner)) {
                slot.inputOwner = {};
                RingClear(slot);
                return true;
            }
        }
        if (bytes.empty()) {
            return true;
        }
        if (NowMicroseconds() > giveUpAt) {
            return false;
        }
        const HANDLE events[] = {stop_, table_->RoomEvent(slot_)};
        if (WaitForMultipleObjects(2, events, FALSE, kRoomPollMs) == WAIT_OBJECT_0) {
            return false;
        }
    }
    return true;
}

}  // namespace vx9kr::loop
