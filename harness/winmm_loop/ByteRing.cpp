/*
 * Moves bytes through a slot's ring using two free-running 32-bit counts. Positions are the counts
 * modulo kRingSize, and the fill is their difference, capped at kRingSize.
 */
#include "harness/winmm_loop/ByteRing.h"

#include <algorithm>

namespace vx9kr::loop {
namespace {

std::uint32_t Held(const CableSlot& slot) {
    // Unsigned subtraction stays right across wrap: writeCount 5 against readCount 0xFFFFFFFE
    // gives 7. Because 65536 divides 2^32, the positions stay continuous across wrap too.
    return std::min(slot.writeCount - slot.readCount, kRingSize);
}

}  // namespace

std::size_t RingWrite(CableSlot& slot, std::span<const std::uint8_t> bytes) {
    const std::size_t count = std::min<std::size_t>(bytes.size(), kRingSize - Held(slot));
    for (std::size_t i = 0; i < count; ++i) {
        slot.ring[(slot.writeCount + i) % kRingSize] = bytes[i];
    }
    slot.writeCount += static_cast<std::uint32_t>(count);
    return count;
}

std::size_t RingRead(CableSlot& slot, std::span<std::uint8_t> out) {
    const std::size_t count = std::min<std::size_t>(out.size(), Held(slot));
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = slot.ring[(slot.readCount + i) % kRingSize];
    }
    slot.readCount += static_cast<std::uint32_t>(count);
    return count;
}

void RingClear(CableSlot& slot) {
    slot.readCount = slot.writeCount;
}

}  // namespace vx9kr::loop
