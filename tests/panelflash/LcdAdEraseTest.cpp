/*
 * Drives RunAdErase against a scripted LCD device whose queued replies answer the requests in
 * order. The run finds the AD firmware, starts its erase, then polls the erase status every half
 * second until it reports 100. Each test checks the outcome, the requests that went out and what
 * the recording report got: status line and colour, progress, log, warning boxes and the finished
 * outcome. A failure at any step ends the run there, and its outcome names that step, paired with
 * the link timeout when the device stayed silent.
 */
#include <gtest/gtest.h>

#include "panelflash/engine/LcdCommands.h"
#include "tests/panelflash/LcdEngineFixture.h"

namespace {

using AdEraseTest = LcdEngineTest<ScriptedLcdDevice>;

// The warning box text expected whenever no AD firmware is found, whether the device said so or
// never answered.
const char* const kNotFound = "Not found: Couldn't Erase AD Firmware.\r\nAD Firmware not found.";

// Rebuilds each request's 16-bit command from byte 5 (high) and byte 6 (low), so bytes 0x09 0x01
// give 0x0901. Every request must be at least 7 bytes long.
std::vector<std::uint16_t> CommandsOf(const std::vector<Bytes>& requests) {
    std::vector<std::uint16_t> commands;
    for (const Bytes& r : requests)
        commands.push_back(static_cast<std::uint16_t>(r[5] << 8 | r[6]));
    return commands;
}

// Progress follows each poll's percentage, but only the final 100 adds a log line, "OK.". The four
// polls at 500 ms each put the virtual clock at 2000 ms, and no request carries a payload.
TEST_F(AdEraseTest, FollowsTheProgressUntil100) {
    device->ThenReply(LCD_CMD_FIND_AD, {0x01});
    device->ThenReply(LCD_CMD_ERASE_AD, {0x01});
    for (std::uint8_t percent : {0, 40, 99, 100})
        device->ThenReply(LCD_CMD_AD_ERASE_STATUS, {percent});
    EXPECT_EQ(updater.RunAdErase(), LcdOutcome{});
    EXPECT_EQ(report.statusTexts,
              (std::vector<std::string>{"AD Firmware found.", "AD erase start.",
                                        "AD Erase... (0% done.)", "AD Erase... (40% done.)",
                                        "AD Erase... (99% done.)", "AD Erase... (100% done.)"}));
    EXPECT_EQ(report.colours, STATUS_NORMAL);
    EXPECT_EQ(report.progress, 100);
    EXPECT_EQ(report.log, "AD Firmware found.\nAD erase start.\nOK.\n");
    EXPECT_TRUE(report.warnings.empty());
    EXPECT_EQ(report.finished, LcdOutcome{});
    // Four polls, each after half a second.
    EXPECT_EQ(clock.NowMs(), 2000);
    for (const Bytes& request : device->Requests())
        EXPECT_EQ(request.size(), 8u);
}

// A 100 on the first poll ends the run with exactly three requests, so no extra poll follows.
TEST_F(AdEraseTest, FirstReplyOf100EndsAfterOnePoll) {
    device->ThenReply(LCD_CMD_FIND_AD, {0x01});
    device->ThenReply(LCD_CMD_ERASE_AD, {0x01});
    device->ThenReply(LCD_CMD_AD_ERASE_STATUS, {100});
    EXPECT_EQ(updater.RunAdErase(), LcdOutcome{});
    EXPECT_EQ(
        CommandsOf(device->Requests()),
        (std::vector<std::uint16_t>{LCD_CMD_FIND_AD, LCD_CMD_ERASE_AD, LCD_CMD_AD_ERASE_STATUS}));
    EXPECT_EQ(report.finished, LcdOutcome{});
}

// A reply of 0x00 to the find request stops the run before any erase request goes out, and the
// outcome names only the find step.
TEST_F(AdEraseTest, NoAdFirmwareWarnsAndSendsNoErase) {
    device->ThenReply(LCD_CMD_FIND_AD, {0x00});
    const LcdOutcome outcome = updater.RunAdErase();
    EXPECT_EQ(outcome, (LcdOutcome{LCD_FAILED_FIND_AD}));
    EXPECT_EQ(CommandsOf(device->Requests()), std::vector<std::uint16_t>{LCD_CMD_FIND_AD});
    EXPECT_EQ(report.status, "AD Firmware not found.");
    EXPECT_EQ(report.colours, STATUS_ERROR);
    EXPECT_EQ(report.warnings, std::vector<std::string>{kNotFound});
    EXPECT_EQ(report.finished, outcome);
}

// The status line shows the MIDI error rather than the not-found text, yet the same warning box
// appears.
TEST_F(AdEraseTest, SilentDeviceWarnsToo) {
    device->ThenSilence();
    const LcdOutcome outcome = updater.RunAdErase();
    EXPECT_EQ(outcome, (LcdOutcome{LCD_FAILED_FIND_AD, LCD_LINK_TIMEOUT}));
    EXPECT_EQ(report.status, "MIDI error 10.");
    EXPECT_EQ(report.warnings, std::vector<std::string>{kNotFound});
    EXPECT_EQ(report.finished, outcome);
}

// A refused erase sets the error status and colour but opens no warning box, unlike a missing AD
// firmware.
TEST_F(AdEraseTest, RefusedEraseFailsWithoutABox) {
    device->ThenReply(LCD_CMD_FIND_AD, {0x01});
    device->ThenReply(LCD_CMD_ERASE_AD, {0x00});
    const LcdOutcome outcome = updater.RunAdErase();
    EXPECT_EQ(outcome, (LcdOutcome{LCD_FAILED_ERASE_AD}));
    EXPECT_EQ(report.status, "AD eraae error.");
    EXPECT_EQ(report.colours, STATUS_ERROR);
    EXPECT_TRUE(report.warnings.empty());
    EXPECT_EQ(report.finished, outcome);
}

// Progress stays at 50, the last percentage the device answered before it fell silent.
TEST_F(AdEraseTest, LostPollKeepsTheMidiErrorInTheStatusLine) {
    device->ThenReply(LCD_CMD_FIND_AD, {0x01});
    device->ThenReply(LCD_CMD_ERASE_AD, {0x01});
    device->ThenReply(LCD_CMD_AD_ERASE_STATUS, {50});
    device->ThenSilence();
    const LcdOutcome outcome = updater.RunAdErase();
    EXPECT_EQ(outcome, (LcdOutcome{LCD_FAILED_AD_ERASE_STATUS, LCD_LINK_TIMEOUT}));
    EXPECT_EQ(report.status, "MIDI error 10.");
    EXPECT_EQ(report.progress, 50);
    EXPECT_TRUE(report.warnings.empty());
    EXPECT_EQ(report.finished, outcome);
}

}  // namespace
