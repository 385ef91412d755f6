/*
 * Checks the device's LCD download decoding against the host-side helpers: seven-bit unpacking,
 * upper-case hex parsing, block decoding and the file checksum message. Each test builds its input
 * with the independent packer and formatter, then decodes it with the device's functions and
 * compares the result or the error string. Each block case carries one fault, so the error
 * reported names the check that caught it. The number passed alongside a block is the count of
 * bytes already received.
 */
#include <gtest/gtest.h>

#include "sim/DeviceData.h"
#include "sim/lcd/LcdDataMessages.h"
#include "tests/sim/LcdHost.h"

namespace vx9kr::sim {
namespace {

using test::BlockPayload;
using test::Hex;
using test::Pack;
using test::Text;

// Strips the seven header bytes (F0 through the two command bytes) and the closing F7, leaving
// only the block payload.
std::span<const std::uint8_t> PayloadOf(const Bytes& request) {
    return std::span<const std::uint8_t>(request).subspan(7, request.size() - 8);
}

// Each packed group of up to seven bytes is led by a byte whose bit 40 >> k carries the top bit of
// the group's k-th byte. Here 20 is 40 >> 1, so the second byte becomes 01 | 80 = FF.
TEST(LcdSevenBit, UnpacksTheExamplesOfThePackingRule) {
    EXPECT_EQ(UnpackSevenBit(Bytes{0x40, 0x00}, 1), Bytes{0x80});
    EXPECT_EQ(UnpackSevenBit(Bytes{0x20, 0x01, 0x7F, 0x7F}, 3), (Bytes{0x01, 0xFF, 0x7F}));
    EXPECT_EQ(UnpackSevenBit(Bytes{}, 0), Bytes{});
}

// Sizes straddle the group length of seven and the block limit of 3500. Each group adds one
// top-bit byte, so 3500 bytes pack to 3500 + 500 = 4000.
TEST(LcdSevenBit, UndoesThePackingOfEveryGroupLength) {
    for (const std::size_t size : {1u, 6u, 7u, 8u, 14u, 15u, 3499u, 3500u}) {
        const Bytes raw = test::Pattern(size, static_cast<unsigned>(size));
        const Bytes packed = Pack(raw);
        ASSERT_EQ(packed.size(), size + (size + 6) / 7);
        EXPECT_EQ(UnpackSevenBit(packed, size), raw) << size << " bytes";
    }
}

// A top-bit byte may set bits only for bytes its group holds, and the packed length must be
// exactly size plus one byte per group; 10 is 40 >> 2 and so marks the third byte.
TEST(LcdSevenBit, RefusesTopBitsThatNoByteUsesAndWrongLengths) {
    EXPECT_FALSE(UnpackSevenBit(Bytes{0x21, 0x01, 0x7F, 0x7F}, 3));  // bit 0 has no seventh byte
    EXPECT_FALSE(UnpackSevenBit(Bytes{0x08, 0x01, 0x7F, 0x7F}, 3));  // bit 3: no fourth byte
    EXPECT_EQ(UnpackSevenBit(Bytes{0x10, 0x01, 0x7F, 0x7F}, 3), (Bytes{0x01, 0x7F, 0xFF}));
    EXPECT_FALSE(UnpackSevenBit(Bytes{0x20, 0x01, 0x7F}, 3));
    EXPECT_FALSE(UnpackSevenBit(Bytes{0x20, 0x01, 0x7F, 0x7F, 0x00}, 3));
}

// Digits are read big-endian into 32 bits, so 0DAC gives 3500. Nine digits would overflow and are
// refused, along with empty text, spaces and lower case.
TEST(LcdHex, ReadsUpperCaseDigitsOnly) {
    EXPECT_EQ(ParseHexDigits(Text("0DAC")), 3500u);
    EXPECT_EQ(ParseHexDigits(Text("FFFFFFFF")), 0xFFFFFFFFu);
    EXPECT_FALSE(ParseHexDigits(Text("0dac")));
    EXPECT_FALSE(ParseHexDigits(Text("0G00")));
    EXPECT_FALSE(ParseHexDigits(Text(" 100")));
    EXPECT_FALSE(ParseHexDigits(Text("")));
    EXPECT_FALSE(ParseHexDigits(Text("100000000")));
}

// The header digits sum to 579 and the packed bytes 20 01 7F 7F to 287. (0 - 866) & 7F = 1E, so
// the whole payload sums to 896, a multiple of 128.
TEST(LcdBlock, TakesTheHostsExampleBlockByteForByte) {
    const Bytes request{0xF0, 0x43, 0x50, 0x03, 0x00, 0x03, 0x00, 0x30, 0x30,
                        0x30, 0x33, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30,
                        0x30, 0x20, 0x01, 0x7F, 0x7F, 0x1E, 0xF7};
    ASSERT_EQ(test::Block({0x01, 0xFF, 0x7F}, 0), request);
    const Result<LcdBlock> block = DecodeLcdBlock(PayloadOf(request), 0);
    ASSERT_TRUE(block) << block.Error();
    EXPECT_EQ(block->offset, 0u);
    EXPECT_EQ(block->bytes, (Bytes{0x01, 0xFF, 0x7F}));
}

struct BlockCase {
    const char* name;
    Bytes payload;
    std::size_t received;
    const char* error;  // "" when the block is taken
};

// Four digits of byte count, then eight of offset, as the host writes them.
Bytes Header(unsigned count, unsigned offset) {
    return Hex("%04X%08X", count, offset);
}

// Ten bytes pack into 12: a top-bit byte, seven data bytes, then a top-bit byte at index 8 for the
// last three. BlockPayload recomputes the checksum after each edit, so only the intended fault is
// present. The one exception is count FFFF, which also mismatches the packed length, so the size
// check must come first. The offset must equal the count already received: 7000 with 7000 is
// taken, while 10 with 0 and 0 with 3500 are refused.
std::vector<BlockCase> BlockCases() {
    const Bytes raw = test::Pattern(10, 0x85);
    const Bytes packed = Pack(raw);
    Bytes highByte = packed;
    // Sets the top bit of a data byte inside the first group, which the packed form never carries.
    highByte[3] |= 0x80;
    Bytes unusedTopBit = packed;
    unusedTopBit[8] |= 0x01;  // the second group holds three bytes: bits 3 to 0 are unused
    Bytes badChecksum = BlockPayload(Header(10, 0), packed);
    badChecksum.back() ^= 0x01;
    // Lower-case digits with a matching checksum, so only the digit check can refuse it.
    Bytes lowerCase = BlockPayload(Text("000a00000000"), packed);
    Bytes packed3500 = Pack(test::Pattern(3500, 1));
    Bytes packed3501 = Pack(test::Pattern(3501, 1));
    return {
        {"good", BlockPayload(Header(10, 0), packed), 0, ""},
        {"good at its offset", BlockPayload(Header(10, 7000), packed), 7000, ""},
        {"largest", BlockPayload(Header(3500, 0), packed3500), 0, ""},
        {"no checksum byte", Header(10, 0), 0, "Block too short"},
        {"empty", {}, 0, "Block too short"},
        {"byte above 7F", BlockPayload(Header(10, 0), highByte), 0, "Data byte above 7F"},
        {"checksum", badChecksum, 0, "Block checksum error"},
        {"lower-case digits", lowerCase, 0, "Bad hex digit"},
        {"letter in the offset", BlockPayload(Text("000A0000000Z"), packed), 0, "Bad hex digit"},
        {"count 0", BlockPayload(Header(0, 0), {}), 0, "Bad block size"},
        {"count 3501", BlockPayload(Header(3501, 0), packed3501), 0, "Bad block size"},
        {"count FFFF", BlockPayload(Header(0xFFFF, 0), packed), 0, "Bad block size"},
        {"offset ahead", BlockPayload(Header(10, 10), packed), 0, "Bad offset"},
        {"offset behind", BlockPayload(Header(10, 0), packed), 3500, "Bad offset"},
        {"packed one short", BlockPayload(Header(10, 0), Bytes(packed.begin(), packed.end() - 1)),
         0, "Bad block length"},
        {"count says 11", BlockPayload(Header(11, 0), packed), 0, "Bad block length"},
        {"unused top bit", BlockPayload(Header(10, 0), unusedTopBit), 0, "Bad top bits"},
    };
}

TEST(LcdBlock, EachCheckRefusesItsBadBlock) {
    for (const BlockCase& c : BlockCases()) {
        SCOPED_TRACE(c.name);
        const Result<LcdBlock> block = DecodeLcdBlock(c.payload, c.received);
        EXPECT_EQ(block.Error(), c.error);
        // A block is taken exactly when the expected error is empty, and a taken block never has
        // an empty byte list.
        EXPECT_EQ(static_cast<bool>(block), *c.error == '\0');
        if (block) {
            EXPECT_FALSE(block->bytes.empty());
        }
    }
}

// The message is 20 digits: eight that must be zero, eight of file size and four of 16-bit sum.
// One digit fewer or more is refused as a length error.
TEST(LcdFileChecksumMessage, ReadsSizeAndSumAndRefusesTheRest) {
    const Result<LcdFileChecksum> good = DecodeLcdFileChecksum(Text("0000000000001DAD0ABC"));
    ASSERT_TRUE(good) << good.Error();
    EXPECT_EQ(good->size, 0x1DADu);
    EXPECT_EQ(good->sum, 0x0ABC);

    const std::pair<const char*, const char*> refused[] = {
        {"0000000000001DAD0AB", "Bad checksum length"},
        {"0000000000001DAD0ABC0", "Bad checksum length"},
        {"0000000000001dad0ABC", "Bad hex digit"},
        {"0000000100001DAD0ABC", "Bad checksum header"},
    };
    for (const auto& [message, reason] : refused) {
        SCOPED_TRACE(message);
        const Result<LcdFileChecksum> checksum = DecodeLcdFileChecksum(Text(message));
        EXPECT_FALSE(checksum);
        EXPECT_EQ(checksum.Error(), reason);
    }
}

// The sum keeps only its low 16 bits. For example, 300 bytes of FF sum to 76500, which wraps to
// 10964, and an empty file sums to 0.
TEST(LcdFileSum, KeepsSixteenBits) {
    EXPECT_EQ(LcdFileSum(Bytes(300, 0xFF)), (300 * 0xFF) & 0xFFFF);
    EXPECT_EQ(LcdFileSum(Bytes(0x102, 0xFF)), (0x102 * 0xFF) & 0xFFFF);
    EXPECT_EQ(LcdFileSum({}), 0);
}

}  // namespace
}  // namespace vx9kr::sim
