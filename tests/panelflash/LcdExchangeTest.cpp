/*
 * Checks CLcdUpdater::Exchange on its own. Exchange sends the request the caller has laid out in
 * the updater's message buffer, waits for the reply to that command, and turns the reply into a
 * return value, a status line with its colour, and log text. It returns 0 for an accepted reply, 1
 * for a refusal or a link error, and 3 while the device is still busy. Replies to other commands
 * and short messages are passed over. Each wait gets its own time limit, while the pass as a whole
 * ends at the first message after its own limit.
 */
#include <gtest/gtest.h>

#include "panelflash/engine/LcdCommands.h"
#include "tests/panelflash/LcdEngineFixture.h"

using namespace std::chrono_literals;

namespace {

using ExchangeTest = LcdEngineTest<ScriptedLcdDevice>;

// The caller lays out the payload and F7 from byte 7 and passes the length; the device receives
// exactly that many bytes. The bare status request arrives as 8 bytes. The file-name request
// arrives as the 5-byte header, the two command bytes, the 10 name bytes and F7: 18 bytes,
// matching the length given.
TEST_F(ExchangeTest, RequestsTravelByteForByte) {
    ExchangeBare(LCD_CMD_STATUS);
    const std::string name = "qrx41m.bin";
    std::copy(name.begin(), name.end(), updater.MessageBuffer().begin() + 7);
    updater.MessageBuffer()[7 + name.size()] = 0xF7;
    updater.Exchange(LCD_CMD_SET_FILE_NAME, name.size() + 8, 20000);

    const auto requests = device->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], (Bytes{0xF0, 0x43, 0x50, 0x03, 0x00, 0x09, 0x01, 0xF7}));
    Bytes setName{0xF0, 0x43, 0x50, 0x03, 0x00, 0x01, 0x03};
    setName.insert(setName.end(), name.begin(), name.end());
    setName.push_back(0xF7);
    EXPECT_EQ(requests[1], setName);
}

// One reply and what Exchange must make of it. Result is Exchange's return value, status and
// colours describe the status line afterwards, and log is the text appended to the log.
struct ClassifyCase {
    const char* name;
    std::uint16_t command;
    Bytes payload;
    int result;
    const char* status;  // the status line afterwards; "" when the reply leaves it unchanged
    LcdStatusColours colours;
    const char* log;
};

void PrintTo(const ClassifyCase& c, std::ostream* out) {
    *out << c.name;
}

// A payload that is just the text's bytes, with no leading status byte.
Bytes Text(const std::string& text) {
    return {text.begin(), text.end()};
}
// A refusal: status byte 0x00 followed by the device's reason, which the engine shows after " : ".
Bytes Refusal(const std::string& text) {
    Bytes payload{0x00};
    payload.insert(payload.end(), text.begin(), text.end());
    return payload;
}

class ClassificationTest : public LcdEngineTest<ScriptedLcdDevice>,
                           public testing::WithParamInterface<ClassifyCase> {};

// One scripted reply answers one bare request of the same command.
TEST_P(ClassificationTest, ReportsAndReturnsAsTheReplySays) {
    const ClassifyCase& c = GetParam();
    device->ThenReply(c.command, c.payload);
    EXPECT_EQ(ExchangeBare(c.command), c.result);
    EXPECT_EQ(report.status, c.status);
    // The colour is only checked when the status line was meant to change, since otherwise it
    // keeps whatever it had.
    if (*c.status) {
        EXPECT_EQ(report.colours, c.colours);
    }
    EXPECT_EQ(report.log, c.log);
}

// Notable rows: a successful remove logs without a newline, so the next text continues that line.
// An accepted download block writes nothing. Status 0x01 logs only "OK.", 0x02 returns 3 and logs
// a dot, and other values return 0 silently. An AD erase status below 100 returns 3, and 100 logs
// "OK.". An empty payload is read as a refusal with an empty reason. An unknown command returns 0
// and is logged in the normal colour.
INSTANTIATE_TEST_SUITE_P(
    Replies, ClassificationTest,
    testing::Values(
        ClassifyCase{"enter",
                     LCD_CMD_ENTER_UPDATE,
                     {0x01},
                     0,
                     "Update mode ready.",
                     STATUS_NORMAL,
                     "Update mode ready.\n"},
        ClassifyCase{"exit",
                     LCD_CMD_EXIT_UPDATE,
                     {},
                     0,
                     "Update mode exit.",
                     STATUS_NORMAL,
                     "Update mode exit.\n"},
        ClassifyCase{"model", LCD_CMD_MODEL_NAME, Text("VX9KR"), 0, "Model name is 'VX9KR'.",
                     STATUS_NORMAL, "Model name is 'VX9KR'.\n"},
        ClassifyCase{"version", LCD_CMD_VERSION, Text("2.00"), 0, "Version number is '2.00'.",
                     STATUS_NORMAL, "Version number is '2.00'.\n"},
        ClassifyCase{"erase refused", LCD_CMD_ERASE, Refusal("locked"), 1, "Erase error : locked.",
                     STATUS_ERROR, "Erase error : locked.\n"},
        ClassifyCase{"erase", LCD_CMD_ERASE, {0x01}, 0, "Erase OK.", STATUS_NORMAL, "Erase OK.\n"},
        ClassifyCase{"remove refused", LCD_CMD_REMOVE_DIR, Refusal("busy"), 1,
                     "Remove directory error : busy.", STATUS_ERROR,
                     "Remove directory error : busy.\n"},
        ClassifyCase{"remove keeps the line open",
                     LCD_CMD_REMOVE_DIR,
                     {0x01},
                     0,
                     "Remove directory.",
                     STATUS_NORMAL,
                     "Remove directory."},
        ClassifyCase{"rename refused", LCD_CMD_DELETE_RENAME, Refusal("no file"), 1,
                     "Delete & rename  : no file.", STATUS_ERROR, "Delete & rename  : no file.\n"},
        ClassifyCase{"rename",
                     LCD_CMD_DELETE_RENAME,
                     {0x01},
                     0,
                     "Delete & rename OK.",
                     STATUS_NORMAL,
                     "Delete & rename OK.\n"},
        ClassifyCase{"no AD",
                     LCD_CMD_FIND_AD,
                     {0x00},
                     1,
                     "AD Firmware not found.",
                     STATUS_ERROR,
                     "AD Firmware not found.\n"},
        ClassifyCase{"AD",
                     LCD_CMD_FIND_AD,
                     {0x01},
                     0,
                     "AD Firmware found.",
                     STATUS_NORMAL,
                     "AD Firmware found.\n"},
        ClassifyCase{"AD erase refused",
                     LCD_CMD_ERASE_AD,
                     {0x00},
                     1,
                     "AD eraae error.",
                     STATUS_ERROR,
                     "AD eraae error.\n"},
        ClassifyCase{"AD erase",
                     LCD_CMD_ERASE_AD,
                     {0x01},
                     0,
                     "AD erase start.",
                     STATUS_NORMAL,
                     "AD erase start.\n"},
        ClassifyCase{"name refused", LCD_CMD_SET_FILE_NAME, Refusal("bad name"), 1,
                     "Set file name error : bad name.", STATUS_ERROR,
                     "Set file name error : bad name.\n"},
        ClassifyCase{"name",
                     LCD_CMD_SET_FILE_NAME,
                     {0x01},
                     0,
                     "Set file name OK.",
                     STATUS_NORMAL,
                     "Set file name OK.\n"},
        ClassifyCase{"block refused", LCD_CMD_DOWNLOAD, Refusal("sum"), 1, "Download error : sum.",
                     STATUS_ERROR, "Download error : sum.\n"},
        ClassifyCase{"block", LCD_CMD_DOWNLOAD, {0x01}, 0, "", STATUS_NORMAL, ""},
        ClassifyCase{"checksum refused", LCD_CMD_CHECKSUM, Refusal("size"), 1,
                     "CheckSum error : size.", STATUS_ERROR, "CheckSum error : size.\n"},
        ClassifyCase{"checksum",
                     LCD_CMD_CHECKSUM,
                     {0x01},
                     0,
                     "CheckSum OK.",
                     STATUS_NORMAL,
                     "CheckSum OK.\n"},
        ClassifyCase{"status refused", LCD_CMD_STATUS, Refusal("fault"), 1, "Status error : fault.",
                     STATUS_ERROR, "Status error : fault.\n"},
        ClassifyCase{"idle", LCD_CMD_STATUS, {0x01}, 0, "", STATUS_NORMAL, "OK.\n"},
        ClassifyCase{"busy", LCD_CMD_STATUS, {0x02}, 3, "", STATUS_NORMAL, "."},
        ClassifyCase{"other status", LCD_CMD_STATUS, {0x05}, 0, "", STATUS_NORMAL, ""},
        ClassifyCase{"erasing", LCD_CMD_AD_ERASE_STATUS, {64}, 3, "", STATUS_NORMAL, ""},
        ClassifyCase{"erased", LCD_CMD_AD_ERASE_STATUS, {100}, 0, "", STATUS_NORMAL, "OK.\n"},
        ClassifyCase{"empty payload is status 00",
                     LCD_CMD_ERASE,
                     {},
                     1,
                     "Erase error : .",
                     STATUS_ERROR,
                     "Erase error : .\n"},
        ClassifyCase{"unknown command",
                     0x0123,
                     {0x01},
                     0,
                     "Unknown reply 0163.",
                     STATUS_NORMAL,
                     "Unknown reply 0163.\n"}),
    [](const testing::TestParamInfo<ClassifyCase>& info) {
        // Test names may hold only letters, digits and '_', so "no AD" becomes no_AD.
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        }
        return name;
    });

struct VersionCase {
    const char* version;
    std::int16_t modeAfter;
};

// The mode is set back to erase each round, since an earlier round may have switched it. Versions
// starting "1.0" switch to copy-only, while "2.00" and "10.0" leave erase in place.
TEST_F(ExchangeTest, OnlyAVersionBeginning10DotSwitchesToCopyOnly) {
    for (const VersionCase& c :
         {VersionCase{"1.00", EXEMODE_COPYONLY}, VersionCase{"1.0x", EXEMODE_COPYONLY},
          VersionCase{"2.00", EXEMODE_ERASE}, VersionCase{"10.0", EXEMODE_ERASE}}) {
        updater.RunMode().Choose(EXEMODE_ERASE);
        device->ThenReply(LCD_CMD_VERSION, Text(c.version));
        EXPECT_EQ(ExchangeBare(LCD_CMD_VERSION), 0);
        EXPECT_EQ(updater.RunMode().Get(), c.modeAfter) << c.version;
    }
}

// The reply's payload is copied into the buffer from byte 7 and ended with F7, even when it is a
// single zero byte, so the caller can read it like text.
TEST_F(ExchangeTest, PayloadIsCopiedBackAsText) {
    device->ThenReply(LCD_CMD_AD_ERASE_STATUS, {64});
    EXPECT_EQ(ExchangeBare(LCD_CMD_AD_ERASE_STATUS), 3);
    EXPECT_EQ(updater.MessageBuffer()[7], 64);
    EXPECT_EQ(updater.MessageBuffer()[8], 0xF7);

    device->ThenReply(LCD_CMD_AD_ERASE_STATUS, {0});
    EXPECT_EQ(ExchangeBare(LCD_CMD_AD_ERASE_STATUS), 3);
    EXPECT_EQ(updater.MessageBuffer()[7], 0);
    EXPECT_EQ(updater.MessageBuffer()[8], 0xF7);

    device->ThenReply(LCD_CMD_MODEL_NAME, Text("VX9KR"));
    ExchangeBare(LCD_CMD_MODEL_NAME);
    EXPECT_EQ(
        std::string(updater.MessageBuffer().begin() + 7, updater.MessageBuffer().begin() + 12),
        "VX9KR");
    EXPECT_EQ(updater.MessageBuffer()[12], 0xF7);
    // The request header stays as it was.
    EXPECT_EQ(Bytes(updater.MessageBuffer().begin(), updater.MessageBuffer().begin() + 5),
              (Bytes{0xF0, 0x43, 0x50, 0x03, 0x00}));
}

// Queued one after another: a reply to another command and a 4-byte message are both passed over.
// The checksum reply after them gets 0 and produces the only log line.
TEST_F(ExchangeTest, IgnoresOtherRepliesAndShortOnesUntilItsOwn) {
    device->Then({{ScriptedLcdDevice::Reply(LCD_CMD_SET_FILE_NAME, Bytes{0x01})},
                  {Bytes{0xF0, 0x43, 0x50, 0xF7}},
                  {ScriptedLcdDevice::Reply(LCD_CMD_CHECKSUM, Bytes{0x01})}});
    EXPECT_EQ(ExchangeBare(LCD_CMD_CHECKSUM), 0);
    EXPECT_EQ(report.log, "CheckSum OK.\n");
}

// The clock stops at exactly the 20000 ms limit passed to Exchange.
TEST_F(ExchangeTest, SilenceEndsWithMidiError10AfterTheTimeLimit) {
    device->ThenSilence();
    EXPECT_EQ(ExchangeBare(LCD_CMD_STATUS), 1);
    EXPECT_EQ(report.status, "MIDI error 10.");
    EXPECT_EQ(report.colours, STATUS_ERROR);
    EXPECT_EQ(clock.NowMs(), 20000);
}

TEST_F(ExchangeTest, EachWaitGetsTheFullTimeLimit) {
    // A foreign reply at 15 s starts a new wait of 20 s, in which the own reply at 34 s is taken.
    device->Then({{ScriptedLcdDevice::Reply(LCD_CMD_ERASE, Bytes{0x01}), 15s},
                  {ScriptedLcdDevice::Reply(LCD_CMD_STATUS, Bytes{0x01}), 34s}});
    EXPECT_EQ(ExchangeBare(LCD_CMD_STATUS), 0);
    // The own reply at 34 s comes more than 20 s after the start, yet inside the wait opened at 15
    // s, so it is taken.
    EXPECT_EQ(clock.NowMs(), 34000);
    EXPECT_EQ(report.log, "OK.\n");
}

// The foreign reply at 15 s opens a wait until 35 s. The one at 25 s arrives after the pass's own
// 20 s, so the run ends there, and the own reply at 30 s is never taken.
TEST_F(ExchangeTest, ForeignReplyAfterTheDeadlineEndsWithMidiError10) {
    device->Then({{ScriptedLcdDevice::Reply(LCD_CMD_ERASE, Bytes{0x01}), 15s},
                  {ScriptedLcdDevice::Reply(LCD_CMD_ERASE, Bytes{0x01}), 25s},
                  {ScriptedLcdDevice::Reply(LCD_CMD_STATUS, Bytes{0x01}), 30s}});
    EXPECT_EQ(ExchangeBare(LCD_CMD_STATUS), 1);
    EXPECT_EQ(report.status, "MIDI error 10.");
    EXPECT_EQ(clock.NowMs(), 25000);
}

// The short message at 5 s restarts the wait, which then runs out 20 s later, at 25000 ms.
TEST_F(ExchangeTest, ShortRepliesAloneEndAtTheTimeLimitOfTheirWait) {
    device->Then({{Bytes{0xF0, 0xF7}, 5s}});
    EXPECT_EQ(ExchangeBare(LCD_CMD_STATUS), 1);
    EXPECT_EQ(report.status, "MIDI error 10.");
    EXPECT_EQ(clock.NowMs(), 25000);
}

TEST_F(ExchangeTest, AStreamOfShortMessagesEndsAtTheTimeLimitOfThePass) {
    // One short message every 10 s for 100 s: the pass ends at the first one after its 20 s.
    ScriptedLcdDevice::Answer chatter;
    for (int n = 1; n <= 10; ++n)
        chatter.push_back({Bytes{0xF0, 0xF7}, n * 10s});
    device->Then(chatter);
    EXPECT_EQ(ExchangeBare(LCD_CMD_STATUS), 1);
    EXPECT_EQ(report.status, "MIDI error 10.");
    EXPECT_EQ(report.colours, STATUS_ERROR);
    // Worked through: the messages at 10 s and 20 s each start a new wait. The one at 30 s is the
    // first after the pass's 20 s, so the clock stops at 30000 ms.
    EXPECT_EQ(clock.NowMs(), 30000);
}

// Each 0x02 reply makes Exchange send the same block again, so three identical requests go out
// before the 0x01. An accepted block logs nothing.
TEST_F(ExchangeTest, DownloadIsSentAgainWhileTheDeviceAsksForIt) {
    device->ThenReply(LCD_CMD_DOWNLOAD, {0x02});
    device->ThenReply(LCD_CMD_DOWNLOAD, {0x02});
    device->ThenReply(LCD_CMD_DOWNLOAD, {0x01});
    const Bytes block{'0', '0', '0', '1', '0', '0', '0', '0', '0', '0', '0', '0', 0x00, 0x05};
    std::copy(block.begin(), block.end(), updater.MessageBuffer().begin() + 7);
    updater.MessageBuffer()[7 + block.size()] = 0x00;
    updater.MessageBuffer()[8 + block.size()] = 0xF7;
    // Length: 7 header and command bytes, 14 block bytes, the 0x00 after them and F7, 23 bytes in
    // all.
    EXPECT_EQ(updater.Exchange(LCD_CMD_DOWNLOAD, block.size() + 9, 20000), 0);
    const auto requests = device->Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0], requests[1]);
    EXPECT_EQ(requests[1], requests[2]);
    EXPECT_EQ(report.log, "");
}

// With the link closed, the exchange fails with MIDI error 5, not the timeout's error 10.
TEST_F(ExchangeTest, ClosedLinkIsMidiError5) {
    link.Close();
    EXPECT_EQ(ExchangeBare(LCD_CMD_STATUS), 1);
    EXPECT_EQ(report.status, "MIDI error 5.");
}

}  // namespace
