/*
 * Rebuilds SysEx messages from RtMidi's pieces, with at most maxSize_ bytes pending. A message
 * that ends in F7 is handed on complete. One cut short by a new status byte or by overflow is
 * handed on incomplete.
 */
#include "platform/midi/rtmidi/SysExAssembly.h"

namespace vx9kr::midi {
namespace {

constexpr std::uint8_t kSysExStart = 0xF0;
constexpr std::uint8_t kSysExEnd = 0xF7;

bool IsRealTime(std::uint8_t byte) {
    return byte >= 0xF8;
}

// F7 ends a SysEx message: a buffer that begins with it is the last of a message.
bool BeginsAnother(std::uint8_t byte) {
    return (byte & 0x80) != 0 && byte != kSysExEnd;
}

}  // namespace

void SysExAssembly::HandOnCutShort(const Deliver& deliver) {
    if (!pending_.empty())
        deliver(ReceivedBuffer{pending_, false});
    pending_.clear();
}

void SysExAssembly::Add(std::span<const std::uint8_t> piece, const Deliver& deliver) {
    if (piece.empty() || IsRealTime(piece.front()))
        return;
    if (BeginsAnother(piece.front())) {
        HandOnCutShort(deliver);
        discarding_ = false;
        // Only F0 starts a new message; a piece led by any other status byte is dropped.
        if (piece.front() != kSysExStart)
            return;
    } else if (pending_.empty() && !discarding_) {
        return;
    }
    if (discarding_) {
        discarding_ = piece.back() != kSysExEnd;
        return;
    }
    // pending_ never exceeds maxSize_. Example: with a limit of 16379, 16000 bytes pending and a
    // 1024-byte piece, 379 bytes fit, and the rest is dropped until a piece ends in F7.
    const std::size_t room = maxSize_ - pending_.size();
    if (piece.size() > room) {
        pending_.insert(pending_.end(), piece.begin(), piece.begin() + static_cast<long>(room));
        HandOnCutShort(deliver);
        discarding_ = piece.back() != kSysExEnd;
        return;
    }
    pending_.insert(pending_.end(), piece.begin(), piece.end());
    if (pending_.back() == kSysExEnd) {
        deliver(ReceivedBuffer{pending_, true});
        pending_.clear();
    }
}

}  // namespace vx9kr::midi
