/*
 * Feeds SysExAssembly pieces of bytes split as a MIDI input might split them, and checks what it
 * hands on. Add takes one piece and a callback. The callback gets each whole message with complete
 * true and each cut-short one with complete false. The table of cases covers splits, interruptions
 * by a new start or a channel message, real-time bytes, stray tails, empty pieces and the size
 * bound. A last test rebuilds a long reply from 1024-byte pieces.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/midi/rtmidi/SysExAssembly.h"

namespace vx9kr::midi {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Delivered {
    Bytes bytes;
    bool complete;
    bool operator==(const Delivered&) const = default;
};

// One assembly sees every piece, so a message may begin in one Add and end in another. The default
// bound of 16 keeps most cases below it.
std::vector<Delivered> Assemble(const std::vector<Bytes>& pieces, std::size_t maxSize = 16) {
    SysExAssembly assembly(maxSize);
    std::vector<Delivered> delivered;
    for (const Bytes& piece : pieces) {
        assembly.Add(piece, [&delivered](const ReceivedBuffer& buffer) {
            delivered.push_back({{buffer.bytes.begin(), buffer.bytes.end()}, buffer.complete});
        });
    }
    return delivered;
}

struct Case {
    std::string what;
    std::vector<Bytes> pieces;
    std::vector<Delivered> expected;
    std::size_t maxSize = 16;
};

class SysExAssemblyTest : public testing::TestWithParam<Case> {};

TEST_P(SysExAssemblyTest, HandsOnWhatIsWholeOrCutShort) {
    EXPECT_EQ(Assemble(GetParam().pieces, GetParam().maxSize), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, SysExAssemblyTest,
    testing::Values(
        Case{"whole", {{0xF0, 1, 2, 0xF7}}, {{{0xF0, 1, 2, 0xF7}, true}}},
        Case{"in three buffers",
             {{0xF0, 1, 2}, {3, 4, 5}, {6, 0xF7}},
             {{{0xF0, 1, 2, 3, 4, 5, 6, 0xF7}, true}}},
        Case{"two in a row",
             {{0xF0, 1, 0xF7}, {0xF0, 2, 0xF7}},
             {{{0xF0, 1, 0xF7}, true}, {{0xF0, 2, 0xF7}, true}}},
        Case{"cut short by the next",
             {{0xF0, 1, 2}, {0xF0, 3, 0xF7}},
             {{{0xF0, 1, 2}, false}, {{0xF0, 3, 0xF7}, true}}},
        Case{"cut short by a channel message",
             {{0xF0, 1}, {0x90, 60, 100}, {2, 0xF7}},
             {{{0xF0, 1}, false}}},
        Case{"real-time bytes between buffers leave it whole",
             {{0xF0, 1}, {0xF8}, {0xFE}, {2, 0xF7}},
             {{{0xF0, 1, 2, 0xF7}, true}}},
        Case{"short messages alone are no SysEx", {{0x90, 60, 100}, {0xC0, 1}}, {}},
        Case{"a tail without its start is dropped",
             {{3, 4, 0xF7}, {0xF0, 5, 0xF7}},
             {{{0xF0, 5, 0xF7}, true}}},
        Case{"empty pieces change nothing", {{0xF0, 1}, {}, {0xF7}}, {{{0xF0, 1, 0xF7}, true}}},
        Case{"too long: handed on cut at the bound, its rest dropped",
             {{0xF0, 1, 2}, {3, 4, 5}, {6, 0xF7}, {0xF0, 9, 0xF7}},
             {{{0xF0, 1, 2, 3}, false}, {{0xF0, 9, 0xF7}, true}},
             4},
        Case{"exactly at the bound", {{0xF0, 1}, {2, 0xF7}}, {{{0xF0, 1, 2, 0xF7}, true}}, 4},
        Case{"too long in one piece",
             {{0xF0, 1, 2, 3, 4, 0xF7}, {0xF0, 0xF7}},
             {{{0xF0, 1, 2, 3}, false}, {{0xF0, 0xF7}, true}},
             4}),
    [](const testing::TestParamInfo<Case>& info) {
        // Test names may only hold letters, digits and underscores, so "cut short by the next"
        // becomes "cut_short_by_the_next".
        std::string name;
        for (char c : info.param.what)
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// RtMidi's WinMM input hands on 1024-byte buffers: the longest reply the kit takes comes whole.
TEST(SysExAssemblyTest, AMessageOfManyWinMmBuffersArrivesWhole) {
    Bytes message(4021, 0x55);
    message.front() = 0xF0;
    message.back() = 0xF7;
    std::vector<Bytes> pieces;
    // 4021 bytes split into pieces of 1024, 1024, 1024 and 949. The bound of 16379 lies well above
    // the whole message.
    for (std::size_t at = 0; at < message.size(); at += 1024) {
        const std::size_t end = std::min(message.size(), at + 1024);
        pieces.emplace_back(message.begin() + static_cast<long>(at),
                            message.begin() + static_cast<long>(end));
    }
    EXPECT_EQ(Assemble(pieces, 16379), (std::vector<Delivered>{{message, true}}));
}

}  // namespace
}  // namespace vx9kr::midi
