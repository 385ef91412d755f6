/*
 * Turns a cable's byte stream into WinMM input events, one byte per call. Feed keeps the running
 * status, the data bytes held so far, and whether a SysEx frame is open. A status byte arriving
 * inside a frame closes the frame and reports it cut. Reset returns every field to its default.
 */
#include "harness/winmm_loop/MidiByteParser.h"

namespace vx9kr::loop {
namespace {

constexpr std::uint8_t kSysExStart = 0xF0;
constexpr std::uint8_t kSysExEnd = 0xF7;
constexpr std::uint8_t kFirstRealTime = 0xF8;

}  // namespace

// 0x80–0xBF and 0xE0–0xEF take two bytes and 0xC0–0xDF one. Of system common, F1 and F3 take one
// and F2 two. Any other value, data bytes included, gives 0.
int DataLength(std::uint8_t status) {
    if (status >= 0x80 && status < 0xC0) {
        return 2;
    }
    if (status >= 0xC0 && status < 0xE0) {
        return 1;
    }
    if (status >= 0xE0 && status < 0xF0) {
        return 2;
    }
    switch (status) {
        case 0xF1:
        case 0xF3:
            return 1;
        case 0xF2:
            return 2;
        default:
            return 0;
    }
}

ParsedByte MidiByteParser::Feed(std::uint8_t byte) {
    using Kind = ParsedByte::Kind;
    // Real-time bytes F8–FF pass straight through and leave the status and the frame state
    // untouched.
    if (byte >= kFirstRealTime) {
        return {Kind::Short, byte, false};
    }
    if (byte == kSysExStart) {
        const bool cut = inSysEx_;
        inSysEx_ = true;
        status_ = 0;
        return {Kind::SysExStart, 0, cut};
    }
    if (byte == kSysExEnd) {
        if (!inSysEx_) {
            // An F7 with no open frame yields Nothing.
            return {};
        }
        inSysEx_ = false;
        return {Kind::SysExEnd, 0, false};
    }
    if (byte & 0x80) {
        const bool cut = inSysEx_;
        inSysEx_ = false;
        held_ = 0;
        if (DataLength(byte) == 0) {
            // A status with no data, such as F6, becomes a Short at once and clears the running
            // status.
            status_ = 0;
            return {Kind::Short, byte, cut};
        }
        status_ = byte;
        return {Kind::Nothing, 0, cut};
    }
    if (inSysEx_) {
        return {Kind::SysExData, 0, false};
    }
    if (status_ == 0) {
        // Data bytes before any status are dropped.
        return {};
    }
    data_[held_++] = byte;
    const int length = DataLength(status_);
    if (held_ < length) {
        return {};
    }
    held_ = 0;
    // For example, 90 3C 64 gives 0x00643C90.
    std::uint32_t message = status_ | (data_[0] << 8);
    if (length == 2) {
        message |= data_[1] << 16;
    }
    // System common messages have no running status; a channel status stays for the next.
    if (status_ >= 0xF0) {
        status_ = 0;
    }
    return {Kind::Short, message, false};
}

void MidiByteParser::Reset() {
    *this = MidiByteParser{};
}

}  // namespace vx9kr::loop
