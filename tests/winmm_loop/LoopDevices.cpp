/*
 * Helpers the WinMM loop tests share: UTF-8 to wide conversion, lookup of a cable's device id by
 * its exact name, SysEx frames, and Inbox, which collects what a device callback reports so that a
 * test thread can wait for it.
 */
#include "tests/winmm_loop/LoopDevices.h"

#include <chrono>

namespace vx9kr::loop::test {

std::wstring Wide(std::string_view text) {
    // The first call only measures; the second fills a string of that length. Empty text gives
    // length 0 and an empty string.
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
    return wide;
}

// Compares whole names, so a cable whose name only begins another's does not match. The first
// matching id wins, and nullopt means no device has that name.
std::optional<UINT> InputId(std::string_view cable) {
    for (UINT i = 0; i < midiInGetNumDevs(); ++i) {
        MIDIINCAPSW caps{};
        if (midiInGetDevCapsW(i, &caps, sizeof(caps)) == MMSYSERR_NOERROR &&
            Wide(cable) == caps.szPname) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<UINT> OutputId(std::string_view cable) {
    for (UINT i = 0; i < midiOutGetNumDevs(); ++i) {
        MIDIOUTCAPSW caps{};
        if (midiOutGetDevCapsW(i, &caps, sizeof(caps)) == MMSYSERR_NOERROR &&
            Wide(cable) == caps.szPname) {
            return i;
        }
    }
    return std::nullopt;
}

std::vector<std::uint8_t> Frame(std::size_t length) {
    std::vector<std::uint8_t> frame(length);
    for (std::size_t i = 0; i < length; ++i) {
        // Counts 0 to 127 and wraps, so no data byte has its top bit set; for example, byte 130
        // holds 2. Both ends are then overwritten.
        frame[i] = static_cast<std::uint8_t>(i & 0x7F);
    }
    frame.front() = 0xF0;
    frame.back() = 0xF7;
    return frame;
}

void CALLBACK Inbox::Callback(HANDLE, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                              DWORD_PTR param2) {
    // The instance value is the address of the Inbox the test passed when it opened the device.
    auto* inbox = reinterpret_cast<Inbox*>(instance);
    {
        std::lock_guard guard(inbox->mutex_);
        inbox->reports_.push_back({message, param1, param2});
    }
    inbox->arrived_.notify_all();
}

std::optional<Inbox::Report> Inbox::Next(UINT message, DWORD waitMs) {
    std::unique_lock lock(mutex_);
    std::optional<Report> found;
    // Waits at most waitMs and takes the oldest report of that message, leaving the others queued
    // in order; gives nullopt on timeout.
    arrived_.wait_for(lock, std::chrono::milliseconds(waitMs), [&] {
        for (auto it = reports_.begin(); it != reports_.end(); ++it) {
            if (it->message == message) {
                found = *it;
                reports_.erase(it);
                return true;
            }
        }
        return false;
    });
    return found;
}

std::size_t Inbox::Count(UINT message) {
    std::lock_guard guard(mutex_);
    std::size_t count = 0;
    for (const Report& report : reports_) {
        count += report.message == message ? 1 : 0;
    }
    return count;
}

}  // namespace vx9kr::loop::test
