/*
 * Drives whole update runs through the updater against a scripted device, which agrees unless told
 * otherwise, then checks the requests it received and what the recording report showed. Each test
 * writes the update files into a temporary folder, may choose a run mode, and calls Run. Run hands
 * the folder's text to RunUpdate and checks that the returned outcome equals the one posted to the
 * report. The helpers pick requests apart by their command word and payload text. Parameterized
 * suites cover names beyond ASCII and a failure at each step of a run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#ifdef _WIN32
#include <windows.h>
#endif

#include "harness/TempFolder.h"
#include "panelflash/engine/LcdCommands.h"
#include "platform/Paths.h"
#include "tests/panelflash/LcdEngineFixture.h"

namespace {

// Goes between the folder's text and a name given as raw bytes, before PathFromText turns the
// whole text back into a path.
constexpr char kSep = std::filesystem::path::preferred_separator;

// Bytes 5 and 6, after the five-byte prefix shown in the device's reply format, hold the command,
// high byte first; the request must hold at least seven bytes.
std::uint16_t CommandOf(const Bytes& request) {
    return static_cast<std::uint16_t>(request[5] << 8 | request[6]);
}

// The payload starts at byte 7 and length counts from there; Texts passes size minus 8 so the
// closing byte stays out, giving 16 characters for a 24-byte request.
std::string PayloadText(const Bytes& request, std::size_t length) {
    return std::string(request.begin() + 7, request.begin() + 7 + length);
}

// A run against a device that agrees to everything, for what the run itself sends and shows.
class UpdateRunTest : public LcdEngineTest<ScriptedLcdDevice> {
  protected:
    // Files from earlier calls stay in the folder, so a test can add one more file later under a
    // name of its own.
    void WriteSet(const std::vector<std::pair<std::string, Bytes>>& files) {
        for (const auto& [name, bytes] : files)
            folder.Write(name, bytes);
    }
    // Each file repeats one byte, so its checksum is simply its size times that byte, kept to 16
    // bits.
    void WriteSizes(std::size_t s0, std::size_t s1, std::size_t s2, std::size_t s3,
                    std::size_t s4) {
        WriteSet({{"qrx41m.bin", Bytes(s0, 0x81)},
                  {"kt4w0200.bin", Bytes(s1, 0x02)},
                  {"pix7ABCD.bin", Bytes(s2, 0x03)},
                  {"fxt60001.bin", Bytes(s3, 0x04)},
                  {"hq212345.pgm", Bytes(s4, 0x05)}});
    }
    // A test may call this more than once; the device keeps every request, so Commands and
    // RequestsOf then cover all runs together.
    void Run() {
        folderText = folder.Text();
        // The body's result is the last word it posts.
        EXPECT_EQ(updater.RunUpdate(folderText), report.finished);
    }
    // Every request the device received, in arrival order, reduced to its command word.
    std::vector<std::uint16_t> Commands() const {
        std::vector<std::uint16_t> commands;
        for (const Bytes& request : device->Requests())
            commands.push_back(CommandOf(request));
        return commands;
    }
    std::vector<Bytes> RequestsOf(std::uint16_t command) const {
        std::vector<Bytes> found;
        for (const Bytes& request : device->Requests()) {
            if (CommandOf(request) == command)
                found.push_back(request);
        }
        return found;
    }
    // The payload text of each request with the given command, in the order sent.
    std::vector<std::string> Texts(std::uint16_t command) const {
        std::vector<std::string> texts;
        for (const Bytes& request : RequestsOf(command)) {
            texts.push_back(PayloadText(request, request.size() - 8));
        }
        return texts;
    }

    vx9kr::test::TempFolder folder;
    std::string folderText;
};

// In copy-only mode the only data is these three bytes, so exactly one download request is sent,
// 25 bytes with its framing; the size rule checked in the next test agrees: 3 + (3 + 6) / 7 + 21 =
// 25.
TEST_F(UpdateRunTest, ThreeBytesTravelAsThe25ByteDownloadRequest) {
    WriteSet({{"qrx41m.bin", {0x01, 0xFF, 0x7F}},
              {"kt4w0200.bin", {}},
              {"pix7ABCD.bin", {}},
              {"fxt60001.bin", {}},
              {"hq212345.pgm", {}}});
    updater.RunMode().Choose(EXEMODE_COPYONLY);
    Run();
    const auto blocks = RequestsOf(LCD_CMD_DOWNLOAD);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0],
              (Bytes{0xF0, 0x43, 0x50, 0x03, 0x00, 0x03, 0x00, 0x30, 0x30, 0x30, 0x33, 0x30, 0x30,
                     0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0x20, 0x01, 0x7F, 0x7F, 0x1E, 0xF7}));
    // Sixteen hex digits of size, then four of sum: size 3, and 0x01 + 0xFF + 0x7F = 0x17F.
    EXPECT_EQ(Texts(LCD_CMD_CHECKSUM)[0], "0000000000000003017F");
    EXPECT_EQ(report.finished, LcdOutcome{});
}

// The sizes sit around the 3500-byte block edge: exactly one block, one byte over, empty, two full
// blocks, and a single byte.
TEST_F(UpdateRunTest, FilesGoInBlocksOf3500WithTheirSizesInTheChecksums) {
    WriteSizes(3500, 3501, 0, 7000, 1);
    updater.RunMode().Choose(EXEMODE_COPYONLY);
    Run();
    std::vector<std::string> headers;
    for (const Bytes& block : RequestsOf(LCD_CMD_DOWNLOAD))
        headers.push_back(PayloadText(block, 12));
    // The first four hex digits are the block's length (0DAC is 3500, 0001 is 1) and the next
    // eight match the block's start in its file, 0 or 3500; the empty file sends no block.
    EXPECT_EQ(headers, (std::vector<std::string>{"0DAC00000000", "0DAC00000000", "000100000DAC",
                                                 "0DAC00000000", "0DAC00000DAC", "000100000000"}));
    for (const Bytes& block : RequestsOf(LCD_CMD_DOWNLOAD)) {
        const std::size_t raw = std::stoul(PayloadText(block, 4), nullptr, 16);
        // The request grows by one byte per started group of seven, plus 21; for 3500 raw bytes
        // that is 3500 + 500 + 21 = 4021.
        EXPECT_EQ(block.size(), raw + (raw + 6) / 7 + 21);
    }
    const auto sums = Texts(LCD_CMD_CHECKSUM);
    ASSERT_EQ(sums.size(), 5u);
    // 3500 is 0xDAC, 3501 is 0xDAD and 7000 is 0x1B58; the empty file gives all zeros, and the one
    // 0x05 byte gives size 1 and sum 5.
    EXPECT_EQ(sums[0].substr(0, 16), "0000000000000DAC");
    EXPECT_EQ(sums[1].substr(0, 16), "0000000000000DAD");
    EXPECT_EQ(sums[2], "00000000000000000000");
    EXPECT_EQ(sums[3].substr(0, 16), "0000000000001B58");
    EXPECT_EQ(sums[4], "00000000000000010005");
    // 3500 bytes of 0x81 sum to 0x6E3AC, kept to 16 bits.
    EXPECT_EQ(sums[0].substr(16), "E3AC");
    EXPECT_EQ(report.finished, LcdOutcome{});
}

// Five equal files each make up a fifth of the total, so the copy texts step by 20%.
TEST_F(UpdateRunTest, ProgressStepsOncePerPercentAndEndsAt100) {
    WriteSizes(40, 40, 40, 40, 40);
    updater.RunMode().Choose(EXEMODE_COPYONLY);
    Run();
    // Five StepProgress calls alone would leave progress at 5, so reaching 100 shows that the bar
    // is also set directly.
    EXPECT_EQ(report.steps, 5);
    EXPECT_EQ(report.progress, 100);
    std::vector<std::string> copies;
    for (const std::string& text : report.statusTexts) {
        if (text.find("file copy") != std::string::npos)
            copies.push_back(text);
    }
    EXPECT_EQ(copies, (std::vector<std::string>{"'qrx41m.bin' file copy... (Total 20% done.)",
                                                "'kt4w0200.bin' file copy... (Total 40% done.)",
                                                "'pix7ABCD.bin' file copy... (Total 60% done.)",
                                                "'fxt60001.bin' file copy... (Total 80% done.)",
                                                "'hq212345.pgm' file copy... (Total 100% done.)"}));
}

// No mode is chosen, so the run picks its own, here one that removes the directory and renames at
// the end.
TEST_F(UpdateRunTest, NormalModeStagesNamesAndSwapsThemInAtTheEnd) {
    WriteSizes(5, 5, 5, 5, 5);
    Run();
    // Every name except the first is sent with '5' as its third character; the first goes under
    // its own name.
    EXPECT_EQ(Texts(LCD_CMD_SET_FILE_NAME),
              (std::vector<std::string>{"qrx41m.bin", "kt5w0200.bin", "pi57ABCD.bin",
                                        "fx560001.bin", "hq512345.pgm"}));
    // Only one DELETE_RENAME is sent, carrying the staged kt4w name.
    EXPECT_EQ(Texts(LCD_CMD_DELETE_RENAME), (std::vector<std::string>{"kt5w0200.bin"}));
    // The log names the file as it is on disk, while the status line shows the staged name.
    EXPECT_NE(report.log.find("'pix7ABCD.bin'\nFile size : 5 bytes\n"), std::string::npos);
    EXPECT_NE(std::find(report.statusTexts.begin(), report.statusTexts.end(),
                        "'pi57ABCD.bin' file copy... (Total 60% done.)"),
              report.statusTexts.end());
    // Only the start of the command list is compared, since the middle depends on how many blocks
    // the files take.
    const std::vector<std::uint16_t> expected{LCD_CMD_ENTER_UPDATE, LCD_CMD_MODEL_NAME,
                                              LCD_CMD_VERSION, LCD_CMD_REMOVE_DIR, LCD_CMD_STATUS};
    const auto commands = Commands();
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), commands.begin()));
    EXPECT_EQ(commands[commands.size() - 2], LCD_CMD_DELETE_RENAME);
    EXPECT_EQ(commands.back(), LCD_CMD_EXIT_UPDATE);
    // The 16 payload characters plus the 8 framing bytes that Texts strips.
    EXPECT_EQ(RequestsOf(LCD_CMD_ENTER_UPDATE)[0].size(), 24u);
    EXPECT_EQ(Texts(LCD_CMD_ENTER_UPDATE)[0], "VOLK#TRM%GAZEBO?");
    EXPECT_EQ(report.finished, LcdOutcome{});
}

// A kt4w file whose four digits are 1000 makes the chosen run erase right after the three
// preparing requests instead of removing the directory, and send every name unchanged.
TEST_F(UpdateRunTest, Version10OfFileOneErasesAndKeepsTheNames) {
    WriteSet({{"qrx41m.bin", {1}},
              {"kt4w1000.bin", {2}},
              {"pix7ABCD.bin", {3}},
              {"fxt60001.bin", {4}},
              {"hq212345.pgm", {5}}});
    Run();
    const auto commands = Commands();
    // Index 3 is the first request after ENTER_UPDATE, MODEL_NAME and VERSION.
    EXPECT_EQ(commands[3], LCD_CMD_ERASE);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), LCD_CMD_REMOVE_DIR), 0);
    EXPECT_TRUE(RequestsOf(LCD_CMD_DELETE_RENAME).empty());
    EXPECT_EQ(Texts(LCD_CMD_SET_FILE_NAME)[2], "pix7ABCD.bin");
    EXPECT_EQ(report.finished, LcdOutcome{});
}

// Only the first run's three replies are scripted, and the second run gets the default agreeable
// replies. Copying only there as well shows that the choice made from the device's reply lasts
// into later runs.
TEST_F(UpdateRunTest, DeviceVersion10CopiesOnlyInThisAndLaterRuns) {
    WriteSizes(5, 5, 5, 5, 5);
    device->ThenReply(LCD_CMD_ENTER_UPDATE, {0x01});
    device->ThenReply(LCD_CMD_MODEL_NAME, {'V', 'X'});
    device->ThenReply(LCD_CMD_VERSION, {'1', '.', '0', '2'});
    Run();
    Run();
    const auto commands = Commands();
    EXPECT_EQ(std::count(commands.begin(), commands.end(), LCD_CMD_REMOVE_DIR), 0);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), LCD_CMD_ERASE), 0);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), LCD_CMD_DELETE_RENAME), 0);
    // Both runs reach EXIT_UPDATE, so neither stopped early.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), LCD_CMD_EXIT_UPDATE), 2);
    // Index 1 is the first run's second file, sent under its own name rather than a staged one.
    EXPECT_EQ(Texts(LCD_CMD_SET_FILE_NAME)[1], "kt4w0200.bin");
}

// A lowercase tb3k is replaced too. The five letters VX9KR overwrite the first five bytes, '!'
// included, so the length stays at seven.
TEST_F(UpdateRunTest, AdFirmwareBeginningTb3kIsSentBeginningVx9kr) {
    Bytes firmware{'t', 'b', '3', 'k', '!', 0x10, 0x20};
    WriteSet({{"qrx41m.bin", {}},
              {"kt4w0200.bin", {}},
              {"pix7ABCD.bin", {}},
              {"fxt60001.bin", {}},
              {"hq212345.pgm", firmware}});
    updater.RunMode().Choose(EXEMODE_COPYONLY);
    Run();
    // With the other files empty, the first download block holds only the AD firmware.
    const Bytes block = RequestsOf(LCD_CMD_DOWNLOAD).at(0);
    EXPECT_EQ(Bytes(block.begin() + 20, block.begin() + 27),
              (Bytes{'V', 'X', '9', 'K', 'R', 0x10, 0x20}));
    // 86 + 88 + 57 + 75 + 82 + 16 + 32 = 436, printed as 01B4: the checksum covers the bytes as
    // sent, not as on disk.
    const unsigned sum = 'V' + 'X' + '9' + 'K' + 'R' + 0x10 + 0x20;
    char expected[8];
    std::snprintf(expected, sizeof expected, "%04X", sum);
    EXPECT_EQ(Texts(LCD_CMD_CHECKSUM).at(4).substr(16), expected);
}

// The set is checked as a whole before the device is contacted; the log names the pattern the
// missing file must match.
TEST_F(UpdateRunTest, IncompleteSetSendsNothingAndListsWhatIsMissing) {
    WriteSet(
        {{"qrx41m.bin", {1}}, {"kt4w0200.bin", {1}}, {"pix7ABCD.bin", {1}}, {"fxt60001.bin", {1}}});
    Run();
    EXPECT_TRUE(device->Requests().empty());
    EXPECT_EQ(report.log, "Update file not found.\n  hq2?????.pgm\n");
    EXPECT_EQ(report.colours, STATUS_ERROR);
    EXPECT_EQ(report.finished, (LcdOutcome{LCD_FAILED_FIND_FILES}));
}

// Names that the pattern kt4w????.bin matches byte by byte, whose bytes could not travel in SysEx.
class NameBeyondAsciiTest : public UpdateRunTest,
                            public testing::WithParamInterface<const char*> {};

// The other four files are written normally, and the kt4w file exists only under the name being
// tested, so the run finds its pattern unmatched.
TEST_P(NameBeyondAsciiTest, IsNotTakenAndNothingIsSent) {
    WriteSet(
        {{"qrx41m.bin", {1}}, {"pix7ABCD.bin", {1}}, {"fxt60001.bin", {1}}, {"hq212345.pgm", {1}}});
    // Built as text and turned into a path with PathFromText, so the file is created under this
    // test's byte name.
    std::ofstream(vx9kr::PathFromText(vx9kr::PathToText(folder.Path()) + kSep + GetParam()),
                  std::ios::binary)
        << 'x';
    Run();
    EXPECT_TRUE(device->Requests().empty());
    EXPECT_EQ(report.status, "Update file not found.");
    EXPECT_EQ(report.colours, STATUS_ERROR);
    EXPECT_EQ(report.log, "Update file not found.\n  kt4w????.bin\n");
    EXPECT_EQ(report.finished, (LcdOutcome{LCD_FAILED_FIND_FILES}));
}

// Each name has exactly four bytes between kt4w and .bin. The literals are split because a hex
// escape would otherwise swallow the hex digits after it, as "\xF7200" would.
const char* const kNamesBeyondAscii[] = {
#ifndef _WIN32
    // An end of SysEx in the name: Linux file names may hold any byte.
    "kt4w\xF7"
    "200.bin",
#endif
    // A two-byte letter: kt4w0 e-acute 0.bin
    "kt4w0\xC3\xA9"
    "0.bin",
    // A three-byte one, the euro sign.
    "kt4w\xE2\x82\xAC"
    "0.bin"};

INSTANTIATE_TEST_SUITE_P(Names, NameBeyondAsciiTest, testing::ValuesIn(kNamesBeyondAscii));

// A file that is listed but cannot be opened: a link to nowhere; on Windows, where a link needs a
// privilege, a file that another program holds without sharing it.
class UnreadableFile {
  public:
    // On Windows, a share mode of 0 keeps any other open from succeeding while the handle is held.
    // Elsewhere the file is replaced by a link to a missing "nowhere" in the same folder, so the
    // name is still listed but opening it fails.
    explicit UnreadableFile(const std::filesystem::path& file) {
#ifdef _WIN32
        held_ = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
#else
        std::filesystem::remove(file);
        // create_symlink throws on failure, which is why Made can simply report true on this side.
        std::filesystem::create_symlink(file.parent_path() / "nowhere", file);
#endif
    }
#ifdef _WIN32
    // Closing the handle when the object ends lets the file be opened again.
    ~UnreadableFile() {
        CloseHandle(held_);
    }
    // CreateFileW returns INVALID_HANDLE_VALUE when it could not open the file, for example if it
    // is already held.
    bool Made() const {
        return held_ != INVALID_HANDLE_VALUE;
    }

  private:
    HANDLE held_;
#else
    bool Made() const {
        return true;
    }
#endif
};

// The unreadable file is the third one, yet nothing reaches the device, so every file is opened
// before the device is contacted; the outcome's detail is the file's name.
TEST_F(UpdateRunTest, FileThatCannotBeReadStopsTheRunBeforeAnythingIsSent) {
    WriteSizes(5, 5, 5, 5, 5);
    const UnreadableFile unreadable(folder.Path() / "pix7ABCD.bin");
    ASSERT_TRUE(unreadable.Made());
    updater.RunMode().Choose(EXEMODE_COPYONLY);
    Run();
    EXPECT_EQ(report.status, "'pix7ABCD.bin' file open error.");
    EXPECT_EQ(report.colours, STATUS_ERROR);
    EXPECT_EQ(report.log, "'pix7ABCD.bin' file open error.\n");
    EXPECT_TRUE(device->Requests().empty());
    EXPECT_EQ(report.finished, (LcdOutcome{LCD_FAILED_OPEN_FILE, LCD_LINK_OK, "pix7ABCD.bin"}));
}

TEST_F(UpdateRunTest, FailedBlockKeepsItsTextInTheStatusLine) {
    WriteSizes(3500, 3500, 5, 5, 5);
    updater.RunMode().Choose(EXEMODE_COPYONLY);
    // These replies agree to the preparing requests, to the whole first file (name, its single
    // 3500-byte block, checksum and status) and to the second file's name.
    for (std::uint16_t command :
         {LCD_CMD_ENTER_UPDATE, LCD_CMD_MODEL_NAME, LCD_CMD_VERSION, LCD_CMD_SET_FILE_NAME,
          LCD_CMD_DOWNLOAD, LCD_CMD_CHECKSUM, LCD_CMD_STATUS, LCD_CMD_SET_FILE_NAME}) {
        device->ThenReply(command, {0x01});
    }
    // The second file's block is then refused: 00, followed by the device's text.
    device->ThenReply(LCD_CMD_DOWNLOAD, {0x00, 'f', 'u', 'l', 'l'});
    Run();
    EXPECT_EQ(report.status, "Download error : full.");
    EXPECT_EQ(report.colours, STATUS_ERROR);
    EXPECT_NE(report.log.find("Download error : full.\n"), std::string::npos);
    EXPECT_EQ(report.steps, 2);
    EXPECT_LT(report.progress, 100);
    // The run stops where it failed: update mode is never left and no clip stays open.
    EXPECT_TRUE(RequestsOf(LCD_CMD_EXIT_UPDATE).empty());
    EXPECT_EQ(report.openClip, 0);
    EXPECT_EQ(report.finished, (LcdOutcome{LCD_FAILED_DOWNLOAD, LCD_LINK_OK, "full"}));
}

// One file of exactly 18 full blocks gives 18 download requests, one picture each.
TEST_F(UpdateRunTest, EachBlockShowsTheNextPictureOfTheCopyingClip) {
    WriteSizes(18 * 3500, 0, 0, 0, 0);
    updater.RunMode().Choose(EXEMODE_COPYONLY);
    Run();
    // Waiting pictures are filtered out, since each recorded picture carries the clip open at the
    // time.
    std::vector<RecordingReport::ClipPicture> copying;
    for (const auto& shown : report.pictures) {
        if (shown.clip == LCD_CLIP_COPYING)
            copying.push_back(shown);
    }
    ASSERT_EQ(copying.size(), 18u);
    // Picture numbers run 0 to 16, the clip's 17 pictures, before wrapping.
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(copying[i].picture, i);
    // After the clip's seventeen pictures the flight starts over.
    EXPECT_EQ(copying[17].picture, 0);
}

// Each step of the run, failing: the outcome names the step, with the link's error when no reply
// came and the device's words when it refused, and the status line shows the outcome's text.
struct StepFailure {
    const char* name;
    // The run mode handed to Choose before the run.
    std::int16_t mode;
    // The requests the device agrees to before the failing one.
    std::vector<std::uint16_t> agreed;
    // The failing request's reply: its payload, or silence when there is none.
    std::optional<std::pair<std::uint16_t, Bytes>> refusal;
    // The step, link error and detail the run must post.
    LcdOutcome outcome;
    // The status text, which must also equal LcdOutcomeText of the outcome.
    const char* status;
};

void PrintTo(const StepFailure& c, std::ostream* out) {
    *out << c.name;
}

class StepFailureTest : public UpdateRunTest, public testing::WithParamInterface<StepFailure> {};

// All files are empty, so no DOWNLOAD is sent and the requests are just the agreed ones plus the
// failing one; replies of 01 agree, and silence ends in a link timeout.
TEST_P(StepFailureTest, OutcomeNamesTheStep) {
    WriteSizes(0, 0, 0, 0, 0);
    updater.RunMode().Choose(GetParam().mode);
    for (std::uint16_t command : GetParam().agreed)
        device->ThenReply(command, {0x01});
    if (GetParam().refusal)
        device->ThenReply(GetParam().refusal->first, GetParam().refusal->second);
    else
        device->ThenSilence();
    Run();
    EXPECT_EQ(report.finished, GetParam().outcome);
    EXPECT_EQ(report.status, GetParam().status);
    // The status line shows exactly the outcome's own text.
    EXPECT_EQ(LcdOutcomeText(GetParam().outcome), GetParam().status);
    EXPECT_EQ(report.colours, STATUS_ERROR);
    // The run sends nothing after the failing request.
    EXPECT_EQ(Commands().size(), GetParam().agreed.size() + 1);
}

// Empty files send no blocks, so each of the five files costs only a name, a checksum and a
// status; EXIT_UPDATE comes next.
std::vector<std::uint16_t> FilesCopied() {
    std::vector<std::uint16_t> commands{LCD_CMD_ENTER_UPDATE, LCD_CMD_MODEL_NAME, LCD_CMD_VERSION};
    for (int id = 0; id < 5; ++id) {
        for (std::uint16_t command : {LCD_CMD_SET_FILE_NAME, LCD_CMD_CHECKSUM, LCD_CMD_STATUS})
            commands.push_back(command);
    }
    return commands;
}

// The three requests every run sends first; in erase mode, ERASE follows them directly.
const std::vector<std::uint16_t> kPreparing{LCD_CMD_ENTER_UPDATE, LCD_CMD_MODEL_NAME,
                                            LCD_CMD_VERSION};

// The last argument names each test after its case's name field.
INSTANTIATE_TEST_SUITE_P(
    Steps, StepFailureTest,
    testing::Values(StepFailure{"enter_update",
                                EXEMODE_COPYONLY,
                                {},
                                std::nullopt,
                                {LCD_FAILED_ENTER_UPDATE, LCD_LINK_TIMEOUT},
                                "MIDI error 10."},
                    StepFailure{"model_name",
                                EXEMODE_COPYONLY,
                                {LCD_CMD_ENTER_UPDATE},
                                std::nullopt,
                                {LCD_FAILED_MODEL_NAME, LCD_LINK_TIMEOUT},
                                "MIDI error 10."},
                    StepFailure{"version",
                                EXEMODE_COPYONLY,
                                {LCD_CMD_ENTER_UPDATE, LCD_CMD_MODEL_NAME},
                                std::nullopt,
                                {LCD_FAILED_VERSION, LCD_LINK_TIMEOUT},
                                "MIDI error 10."},
                    StepFailure{"erase_refused",
                                EXEMODE_ERASE,
                                kPreparing,
                                std::pair<std::uint16_t, Bytes>{LCD_CMD_ERASE, {0x00, 'w', 'p'}},
                                {LCD_FAILED_ERASE, LCD_LINK_OK, "wp"},
                                "Erase error : wp."},
                    StepFailure{"first_wait_silent",
                                EXEMODE_REMOVEDIR,
                                {LCD_CMD_ENTER_UPDATE, LCD_CMD_MODEL_NAME, LCD_CMD_VERSION,
                                 LCD_CMD_REMOVE_DIR},
                                std::nullopt,
                                {LCD_FAILED_STATUS, LCD_LINK_TIMEOUT},
                                "MIDI error 10."},
                    StepFailure{"exit_update",
                                EXEMODE_COPYONLY,
                                FilesCopied(),
                                std::nullopt,
                                {LCD_FAILED_EXIT_UPDATE, LCD_LINK_TIMEOUT},
                                "MIDI error 10."}),
    [](const testing::TestParamInfo<StepFailure>& info) { return std::string(info.param.name); });

}  // namespace
