#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "harness/winmm_loop/CableSlot.h"

namespace vx9kr::loop {

// The cable's bytes in its slot, first in first out. The counts live in memory that any process
// of the prefix may write, so they are never trusted to stay within the ring.
std::size_t RingWrite(CableSlot& slot, std::span<const std::uint8_t> bytes);
std::size_t RingRead(CableSlot& slot, std::span<std::uint8_t> out);
void RingClear(CableSlot& slot);

}  // namespace vx9kr::loop
