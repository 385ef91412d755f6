/*
 * Feeds each row's bytes to a fresh MidiByteParser and checks only what the last byte produced:
 * its kind, the packed short message, and whether it cut a SysEx frame.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "harness/winmm_loop/MidiByteParser.h"

namespace vx9kr::loop {
namespace {

using Kind = ParsedByte::Kind;

struct Row {
    const char* what;
    std::vector<std::uint8_t> bytes;
    // What the last byte means.
    Kind kind;
    // A short message packs the status into the low byte and the data bytes above it: 90 3C 7F
    // gives 0x7F3C90.
    std::uint32_t message;
    bool cutFrame;
};

// In the running status row, the second pair reuses 0x90 and gives 0x103E90. After F3, a system
// common status, the trailing data byte gives nothing.
const Row kRows[] = {
    {"note on", {0x90, 0x3C, 0x7F}, Kind::Short, 0x7F3C90, false},
    {"running status", {0x90, 0x3C, 0x7F, 0x3E, 0x10}, Kind::Short, 0x103E90, false},
    {"program change", {0xC5, 0x07}, Kind::Short, 0x07C5, false},
    {"first data byte waits", {0x90, 0x3C}, Kind::Nothing, 0, false},
    {"song position", {0xF2, 0x01, 0x02}, Kind::Short, 0x0201F2, false},
    {"no running status after system common", {0xF3, 0x01, 0x05}, Kind::Nothing, 0, false},
    {"tune request", {0xF6}, Kind::Short, 0xF6, false},
    {"clock inside a frame", {0xF0, 0x41, 0xF8}, Kind::Short, 0xF8, false},
    {"frame goes on after a clock", {0xF0, 0x41, 0xF8, 0x10}, Kind::SysExData, 0, false},
    {"frame start", {0xF0}, Kind::SysExStart, 0, false},
    {"frame end", {0xF0, 0x41, 0xF7}, Kind::SysExEnd, 0, false},
    {"stray end", {0xF7}, Kind::Nothing, 0, false},
    {"status cuts a frame", {0xF0, 0x41, 0x90}, Kind::Nothing, 0, true},
    {"start cuts a frame", {0xF0, 0x41, 0xF0}, Kind::SysExStart, 0, true},
    {"data without status", {0x3C}, Kind::Nothing, 0, false},
};

TEST(MidiByteParserTest, ReadsEachRow) {
    for (const Row& row : kRows) {
        // A new parser for each row, so no status or open frame carries over from one row to the
        // next.
        MidiByteParser parser;
        ParsedByte last;
        for (std::uint8_t byte : row.bytes) {
            last = parser.Feed(byte);
        }
        EXPECT_EQ(last.kind, row.kind) << row.what;
        EXPECT_EQ(last.message, row.message) << row.what;
        EXPECT_EQ(last.cutFrame, row.cutFrame) << row.what;
    }
}

}  // namespace
}  // namespace vx9kr::loop
