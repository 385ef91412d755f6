// The judge lets a wrong success pass only when a fault at the place a gap names explains exactly
// how the device differs from the firmware: the same fault elsewhere, or a difference it cannot
// have made, is the kit's.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "coreflash/engine/MainCpuCommands.h"
#include "panelflash/engine/LcdCommands.h"
#include "protocol/SysExFrame.h"
#include "tests/chaos/ProtocolGaps.h"

namespace {

using vx9kr::sim::CableDirection;
using vx9kr::sim::CableEvent;
using vx9kr::sim::CableFault;
using vx9kr::sim::MainCpuRange;
using vx9kr::sim::MainCpuRangeRecord;
using vx9kr::sim::MainCpuRangeState;
using vx9kr::test::LcdFiles;
using vx9kr::test::LcdRun;
using vx9kr::test::MainRun;
using Bytes = std::vector<std::uint8_t>;

// Builds a frame as the judge reads it: the header, the command code high byte then low byte, the
// argument as text and the end byte, so an empty argument leaves no payload bytes.
Bytes Request(std::uint16_t code, const std::string& argument) {
    Bytes message(vx9kr::kFrameHeader.begin(), vx9kr::kFrameHeader.end());
    message.push_back(static_cast<std::uint8_t>(code >> 8));
    message.push_back(static_cast<std::uint8_t>(code & 0xFF));
    message.insert(message.end(), argument.begin(), argument.end());
    message.push_back(vx9kr::kSysExEnd);
    return message;
}

// The code is read from bytes 5 and 6, high then low. at, was and now keep their defaults, which
// the Dropped and Duplicated checks never read.
CableEvent Event(CableDirection direction, CableFault fault, Bytes bytes) {
    CableEvent event;
    event.direction = direction;
    event.fault = fault;
    event.code = static_cast<std::uint16_t>(bytes[5] << 8 | bytes[6]);
    event.bytes = std::move(bytes);
    return event;
}

// Keeps the bytes as sent and stores the original byte in was, so the judge rebuilds what the
// device got by writing now at at. Every event made here travels to the device.
CableEvent Damage(Bytes bytes, std::size_t at, std::uint8_t now) {
    CableEvent event = Event(CableDirection::ToDevice, CableFault::Damaged, std::move(bytes));
    event.at = at;
    event.was = event.bytes[at];
    event.now = now;
    return event;
}

// "kt5w0200.bin" differs from the second name only at index 2, the staged character. Damaging its
// index 4 from '0' to '7' makes "kt4w7200.bin", which differs from "kt4w0200.bin" only at the
// struck index 4, so the judge can excuse it.
const LcdFiles kFirmware = {{"qrx41m.bin", {1, 2, 3}}, {"kt4w0200.bin", {4, 5}}};

// "kt5w0200.bin" sent (staged), with its byte 11 ('0', the name's fifth) damaged into '7'.
const CableEvent kDamagedStagedName =
    Damage(Request(LCD_CMD_SET_FILE_NAME, "kt5w0200.bin"), vx9kr::kPayloadOffset + 4, '7');
// ExitNeverArrived excuses this only when the byte at LCD_CMD_LOW_OFFSET becomes was |
// LCD_REPLY_BIT. The cases expecting kDamagedExit rely on this byte meeting that.
const CableEvent kDamagedExit =
    Damage(Request(LCD_CMD_EXIT_UPDATE, ""), LCD_CMD_LOW_OFFSET, LCD_CMD_EXIT_UPDATE | 0x40);

// One run's end: the single event in its log, the files the device holds, its update mode, and the
// gap expected, empty when the kit is to blame.
struct LcdCase {
    const char* what;
    CableEvent event;
    LcdFiles held;
    bool inUpdateMode;
    std::string_view gap;
};

// Each failing case breaks one condition. Other bytes fail the equal-bytes check. '8' at index 4
// is not the damaged '7'. A second missing file gives two lost names. An exit event never excuses
// a renamed file. A name excuse needs update mode left. Damage at the payload misses
// LCD_CMD_LOW_OFFSET.
TEST(LcdGapTest, ExcusesOnlyWhatTheFaultExplains) {
    const LcdCase cases[] = {
        {"the file under the damaged name, installed",
         kDamagedStagedName,
         {{"qrx41m.bin", {1, 2, 3}}, {"kt4w7200.bin", {4, 5}}},
         false,
         vx9kr::test::kUncheckedFileName},
        {"under the damaged name but with other bytes",
         kDamagedStagedName,
         {{"qrx41m.bin", {1, 2, 3}}, {"kt4w7200.bin", {4, 6}}},
         false,
         {}},
        {"under a name the damage did not make",
         kDamagedStagedName,
         {{"qrx41m.bin", {1, 2, 3}}, {"kt4w8200.bin", {4, 5}}},
         false,
         {}},
        {"another file lost as well", kDamagedStagedName, {{"kt4w7200.bin", {4, 5}}}, false, {}},
        {"a name damaged in Exit's place",
         kDamagedExit,
         {{"qrx41m.bin", {1, 2, 3}}, {"kt4w7200.bin", {4, 5}}},
         false,
         {}},
        {"the exit lost its way: files whole, still in update mode", kDamagedExit, kFirmware, true,
         vx9kr::test::kDamagedExit},
        {"the exit lost its way, yet a file differs",
         kDamagedExit,
         {{"qrx41m.bin", {1, 2, 3}}, {"kt4w0200.bin", {4, 4}}},
         true,
         {}},
        {"a name damaged, yet the device stayed in update mode",
         kDamagedStagedName,
         {{"qrx41m.bin", {1, 2, 3}}, {"kt4w7200.bin", {4, 5}}},
         true,
         {}},
        {"a damaged exit request's argument, not its code",
         Damage(Request(LCD_CMD_EXIT_UPDATE, "x"), vx9kr::kPayloadOffset, 'y'),
         kFirmware,
         true,
         {}},
    };
    for (const LcdCase& c : cases) {
        SCOPED_TRACE(c.what);
        LcdRun run;
        run.success = true;
        run.log = {c.event};
        run.files = c.held;
        run.inUpdateMode = c.inUpdateMode;
        EXPECT_EQ(vx9kr::test::LcdGapExplaining(run, kFirmware), c.gap);
    }
}

// Upper-case hex zero-padded to digits, the only letters the judge's parser accepts. The nine-byte
// buffer holds eight digits and the terminator. For example, Hex(8192, 8) gives "00002000".
std::string Hex(std::uint32_t value, int digits) {
    char text[9];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// The count as four digits, then the address as eight, then text the judge never parses. The
// code's low byte is zero.
Bytes LoadData(std::uint32_t address, std::uint32_t count) {
    return Request(static_cast<std::uint16_t>(MAIN_CMD_LOAD_DATA.group << 8),
                   Hex(count, 4) + Hex(address, 8) + "packed");
}

// BlockAnsweredBySpareReply counts a doubled reply only when its code equals
// Code(MAIN_CMD_LOAD_DATA, MAIN_REPLY_FINAL). The tests expecting kSpareReply rely on this frame's
// code meeting that.
const Bytes kLoadDataReply = Request(0x0340, "\x01");

// Each test starts from a run holding exactly the image's bytes and the clean states, then changes
// bytes, states or the log, so any gap reported follows from those changes.
class MainGapTest : public testing::Test {
  protected:
    void SetUp() override {
        pgm.blockSize = 0x1000;
        pgm.pages = {{0, PgmBuilder::Page(1)}, {1, PgmBuilder::Page(2)}, {3, PgmBuilder::Page(4)}};
        clean.ranges = {{{0, 8192}, MainCpuRangeState::Installed},
                        {{8192, 8192}, MainCpuRangeState::Installed}};
        run.success = true;
        run.region1 = pgm.ImageAt(pgm.region1Address, pgm.region1Size);
        run.region2 = pgm.ImageAt(pgm.region2Address, pgm.region2Size);
        run.ranges = clean.ranges;
    }

    // XOR 0xFF makes each byte in [from, to) surely differ from the image. Addresses from 8192 on
    // index region2 at their offset past 8192.
    void Spoil(std::uint32_t from, std::uint32_t to) {
        for (std::uint32_t at = from; at < to; ++at)
            (at < 8192 ? run.region1[at] : run.region2[at - 8192]) ^= 0xFF;
    }

    std::string_view Gap() const { return vx9kr::test::MainGapExplaining(run, clean, pgm); }

    PgmBuilder pgm;
    MainRun clean;
    MainRun run;
    const CableEvent doubled =
        Event(CableDirection::ToHost, CableFault::Duplicated, kLoadDataReply);
    // Dropped Load Data of 0x800 bytes at 0x800, so the excusable span is [0x800, 0x1000).
    const CableEvent lost =
        Event(CableDirection::ToDevice, CableFault::Dropped, LoadData(0x800, 0x800));
};

// The byte at 0x1000 is not excused: Span::Holds tests 0x1000 - 0x800 < 0x800, which is false.
TEST_F(MainGapTest, SpareReplyExcusesTheLostBlockOnly) {
    Spoil(0x800, 0x1000);
    run.log = {doubled, lost};
    EXPECT_EQ(Gap(), vx9kr::test::kSpareReply);
    run.log = {Event(CableDirection::ToDevice, CableFault::Duplicated, LoadData(0, 0x800)), lost};
    EXPECT_EQ(Gap(), vx9kr::test::kSpareReply) << "a Load Data sent twice is answered twice";
    Spoil(0x1000, 0x1001);
    EXPECT_EQ(Gap(), "") << "a byte past the lost block";
}

// A doubling excuses nothing without a dropped Load Data after it in the log, and a doubled reply
// counts only with Load Data's final reply code.
TEST_F(MainGapTest, DoubledReplyAloneExcusesNothing) {
    run.log = {doubled};
    Spoil(0x800, 0x1000);
    EXPECT_EQ(Gap(), "");
    run.log = {lost, doubled};
    EXPECT_EQ(Gap(), "") << "the reply doubled after the request was lost";
    run.log = {Event(CableDirection::ToHost, CableFault::Duplicated,
                     Request(static_cast<std::uint16_t>(MAIN_CMD_SET_RANGE.group << 8 | 0x42), "")),
               lost};
    EXPECT_EQ(Gap(), "") << "another request's reply doubled";
}

TEST_F(MainGapTest, DamagedRangeExcusesOnlyItsRangesStates) {
    const Bytes setRange = Request(
        static_cast<std::uint16_t>(MAIN_CMD_SET_RANGE.group << 8 | MAIN_CMD_SET_RANGE.command),
        Hex(8192, 8) + Hex(8192, 8));
    // The size's first digit: 00002000 becomes 10002000.
    run.log = {Damage(setRange, MAIN_ARG_SIZE, '1')};
    // Leaving out the meant range {8192, 8192} and the received {8192, 0x10002000} leaves {0,
    // 8192} Installed, matching clean. Making it Copied, or spoiling one image byte, loses the
    // excuse.
    run.ranges = {{{0, 8192}, MainCpuRangeState::Installed},
                  {{8192, 0x10002000}, MainCpuRangeState::Installed},
                  {{8192, 8192}, MainCpuRangeState::Uninstalled}};
    EXPECT_EQ(Gap(), vx9kr::test::kUncheckedRange);
    run.ranges[0].state = MainCpuRangeState::Copied;
    EXPECT_EQ(Gap(), "") << "another range's state";
    run.ranges = clean.ranges;
    Spoil(0, 1);
    EXPECT_EQ(Gap(), "") << "a region's bytes";
}

}  // namespace
