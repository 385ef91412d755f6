#include "protocol/SysExPacking.h"

#include <cstring>

namespace vx9kr {

// Blocks of thousands of bytes are packed and summed between an answer and the next request, so
// whole groups go without a branch per byte, and the sum eight bytes at a time.

std::size_t PackSevenBit(const std::uint8_t* source, std::size_t count, std::uint8_t* dest) {
    std::size_t written = 0;
    std::size_t group = 0;
    for (; group + 7 <= count; group += 7) {
        const std::uint8_t* in = source + group;
        std::uint8_t* out = dest + written;
        std::uint8_t topBits = 0;
        for (int i = 0; i < 7; ++i) {
            topBits |= static_cast<std::uint8_t>((in[i] >> 7) << (6 - i));
            out[1 + i] = in[i] & 0x7F;
        }
        out[0] = topBits;
        written += 8;
    }
    if (group < count) {
        std::uint8_t& topBits = dest[written++];
        topBits = 0;
        for (std::size_t i = 0; group + i < count; ++i) {
            const std::uint8_t b = source[group + i];
            topBits |= static_cast<std::uint8_t>((b >> 7) << (6 - i));
            dest[written++] = b & 0x7F;
        }
    }
    return written;
}

std::uint8_t SevenBitChecksum(const std::uint8_t* bytes, std::size_t count) {
    // Only the sum's low seven bits count, so eight bytes are added at once, each in a byte lane
    // of its own modulo 256: the lanes' low seven bits add without carrying out of the lane, and
    // their top bits by exclusive or.
    constexpr std::uint64_t kLow = 0x7F7F7F7F7F7F7F7Full;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    std::uint64_t lanes = 0;
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        lanes = ((lanes & kLow) + (word & kLow)) ^ ((lanes ^ word) & kHigh);
    }
    unsigned sum = 0;
    for (int lane = 0; lane < 8; ++lane)
        sum += static_cast<unsigned>(lanes >> (8 * lane)) & 0xFF;
    for (; i < count; ++i)
        sum += bytes[i];
    return static_cast<std::uint8_t>((0u - sum) & 0x7F);
}

}  // namespace vx9kr
