#include <gtest/gtest.h>

#include <vector>

#include "protocol/SysExPacking.h"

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
    return static_cast<std::uint8_t>((128 - sum % 128) % 128);
}

Bytes Raw(std::size_t length, std::uint32_t seed) {
    Bytes raw(length);
    for (std::uint8_t& b : raw) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(seed >> 24);
    }
    return raw;
}

struct PackCase {
    Bytes raw;
    Bytes packed;
};

// The examples both processors' protocols give: top bits go first, the group's first byte's in
// bit 6, and a short group leaves the low bits 0.
TEST(SysExPacking, PacksTheProtocolsExamples) {
    const PackCase cases[] = {
        {{}, {}},
        {{0x80}, {0x40, 0x00}},
        {{0x01, 0xFF, 0x7F}, {0x20, 0x01, 0x7F, 0x7F}},
        {{0x80, 0x01, 0xFF}, {0x50, 0x00, 0x01, 0x7F}},
        {Bytes(7, 0x80), {0x7F, 0, 0, 0, 0, 0, 0, 0}},
        {{0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86},
         {0x7F, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}},
        {{0xFF, 0, 0, 0, 0, 0, 0x80, 0x80}, {0x41, 0x7F, 0, 0, 0, 0, 0, 0x00, 0x40, 0x00}},
    };
    for (const PackCase& c : cases) {
        Bytes packed(vx9kr::PackedLength(c.raw.size()));
        packed.resize(vx9kr::PackSevenBit(c.raw.data(), c.raw.size(), packed.data()));
        EXPECT_EQ(packed, c.packed);
    }
}

struct LengthCase {
    std::size_t raw;
    std::size_t packed;
};

// Whole groups, a group cut short, and the blocks both processors take (a Main CPU Load Data of
// 2048 bytes, an LCD download block of 3500); the sum over every length around the eight bytes it
// adds at once, with all top bits set.
TEST(SysExPacking, EveryLengthPacksAndSumsAsByteByByte) {
    const LengthCase cases[] = {{0, 0},       {1, 2},       {6, 7},      {7, 8},
                                {8, 10},      {13, 15},     {14, 16},    {15, 18},
                                {2048, 2341}, {3500, 4000}, {4099, 4685}};
    for (const LengthCase& c : cases) {
        const Bytes raw = Raw(c.raw, static_cast<std::uint32_t>(c.raw));
        EXPECT_EQ(vx9kr::PackedLength(c.raw), c.packed);
        Bytes packed(c.packed + 1, 0xEE);
        EXPECT_EQ(vx9kr::PackSevenBit(raw.data(), c.raw, packed.data()), c.packed);
        EXPECT_EQ(packed.back(), 0xEE) << "written past the packed length " << c.raw;
        packed.pop_back();
        EXPECT_EQ(packed, PackedOneByOne(raw)) << c.raw;
    }
    for (std::size_t length = 0; length < 40; ++length) {
        const Bytes full(length, 0xFF);
        EXPECT_EQ(vx9kr::SevenBitChecksum(full.data(), length), ChecksumOneByOne(full)) << length;
        const Bytes raw = Raw(length + 4000, static_cast<std::uint32_t>(length));
        EXPECT_EQ(vx9kr::SevenBitChecksum(raw.data(), raw.size()), ChecksumOneByOne(raw)) << length;
    }
}

}  // namespace
