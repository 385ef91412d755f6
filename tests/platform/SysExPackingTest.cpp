/*
 * Checks the packing of 8-bit data into 7-bit SysEx bytes, and its checksum, against simple
 * byte-by-byte versions. PackSevenBit handles each group of up to seven raw bytes, writing one
 * byte of their top bits and then their low seven bits, and returns the length written.
 * PackedLength gives that length ahead of time, so the output buffer can be sized first.
 * SevenBitChecksum gives the value that brings the byte sum up to a multiple of 128.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/SysExPacking.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The packing and the sum as the protocol states them, one byte at a time.
Bytes PackedOneByOne(const Bytes& raw) {
    Bytes packed;
    for (std::size_t group = 0; group < raw.size(); group += 7) {
        std::uint8_t top = 0;
        Bytes low;
        for (std::size_t i = 0; i < 7 && group + i < raw.size(); ++i) {
            if (raw[group + i] & 0x80)
                top |= static_cast<std::uint8_t>(0x40 >> i);
            low.push_back(raw[group + i] & 0x7F);
        }
        packed.push_back(top);
        packed.insert(packed.end(), low.begin(), low.end());
    }
    return packed;
}

std::uint8_t ChecksumOneByOne(const Bytes& bytes) {
    unsigned sum = 0;
    for (std::uint8_t b : bytes)
        sum += b;
    // For 50 00 01 7F the sum is 208, and 208 % 128 = 80, so the result is 128 - 80 = 48 (0x30).
    // The outer % 128 turns an exact multiple into 0 instead of 128.
    return static_cast<std::uint8_t>((128 - sum % 128) % 128);
}

Bytes Raw(std::size_t length, std::uint32_t seed) {
    Bytes raw(length);
    for (std::uint8_t& b : raw) {
        // Each byte is the top 8 bits of a 32-bit linear congruential state, which wraps on
        // overflow. The same seed always gives the same bytes, so a failure repeats.
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    return raw;
}

TEST(SysExPacking, TopBitsGoFirstWithTheGroupsFirstByteInBitSix) {
    const Bytes raw{0x80, 0x01, 0xFF};
    Bytes packed(vx9kr::PackedLength(raw.size()));
    ASSERT_EQ(vx9kr::PackSevenBit(raw.data(), raw.size(), packed.data()), 4u);
    EXPECT_EQ(packed, (Bytes{0x50, 0x00, 0x01, 0x7F}));
    EXPECT_EQ(vx9kr::SevenBitChecksum(packed.data(), packed.size()), 0x30);
}

// Whole groups, a group cut short, and the blocks both processors take; the sum over every
// length around the eight bytes it adds at once, with all top bits set.
TEST(SysExPacking, EveryLengthPacksAndSumsAsByteByByte) {
    // The lengths fall around one group (6, 7, 8) and two groups (13, 14, 15), plus long buffers.
    for (std::size_t length : {0u, 1u, 6u, 7u, 8u, 13u, 14u, 15u, 2048u, 3500u, 4099u}) {
        const Bytes raw = Raw(length, static_cast<std::uint32_t>(length));
        // One guard byte of 0xEE past the packed length catches any write beyond it.
        Bytes packed(vx9kr::PackedLength(length) + 1, 0xEE);
        EXPECT_EQ(vx9kr::PackSevenBit(raw.data(), length, packed.data()),
                  vx9kr::PackedLength(length));
        EXPECT_EQ(packed.back(), 0xEE) << "written past the packed length " << length;
        packed.pop_back();
        EXPECT_EQ(packed, PackedOneByOne(raw)) << length;
    }
    for (std::size_t length = 0; length < 40; ++length) {
        // All bytes 0xFF give the largest sum for each length.
        const Bytes full(length, 0xFF);
        EXPECT_EQ(vx9kr::SevenBitChecksum(full.data(), length), ChecksumOneByOne(full)) << length;
        const Bytes raw = Raw(length + 4000, static_cast<std::uint32_t>(length));
        EXPECT_EQ(vx9kr::SevenBitChecksum(raw.data(), raw.size()), ChecksumOneByOne(raw)) << length;
    }
}

}  // namespace
