#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/Result.h"
#include "sim/lcd/LcdProtocol.h"

// How the device reads the two messages that carry a file: the download block and the file
// checksum. Pure functions over the payload bytes (from byte 7 up to the F7).
namespace vx9kr::sim {

// A download block as the device takes it.
struct LcdBlock {
    std::uint32_t offset = 0;
    Bytes bytes;
};

// The block, or the reason the device refuses it. `received` is how many bytes of the current
// file have arrived so far; a block must continue exactly there.
Result<LcdBlock> DecodeLcdBlock(std::span<const std::uint8_t> payload, std::size_t received);

// The file checksum message: 0, the file's size and its 16-bit sum.
struct LcdFileChecksum {
    std::uint32_t size = 0;
    std::uint16_t sum = 0;
};

// The checksum, or the reason the device refuses the message.
Result<LcdFileChecksum> DecodeLcdFileChecksum(std::span<const std::uint8_t> payload);

// The 16-bit sum of a file's bytes, as the host computes it for the checksum message.
std::uint16_t LcdFileSum(std::span<const std::uint8_t> bytes);

}  // namespace vx9kr::sim
