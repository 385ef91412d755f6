// Whole runs against the simulated LCD CPU, at the speed of a MIDI cable, in virtual time: what
// the device holds afterwards, what the operator was shown, and how long it took.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <new>

#include "harness/TempFolder.h"
#include "panelflash/engine/LcdRunBracket.h"
#include "panelflash/engine/LcdUpdater.h"
#include "platform/Paths.h"
#include "platform/Sha256.h"
#include "platform/VirtualClock.h"
#include "platform/midi/simulator/SimulatorService.h"
#include "sim/lcd/LcdCpuModel.h"
#include "tests/panelflash/LcdUpdateFiles.h"
#include "tests/panelflash/RecordingReport.h"

using namespace std::chrono_literals;
using vx9kr::midi::SimulatorService;
using vx9kr::sim::LcdCpuBehaviour;
using vx9kr::sim::LcdCpuModel;

namespace {

using vx9kr::test::AsInstalled;
using vx9kr::test::Firmware;
using vx9kr::test::UpdateFiles;
using Files = vx9kr::test::LcdFiles;

// Each test calls Start before Update or EraseAd, since those go through link and updater, which
// Start creates.
class RunOnSimulator : public testing::Test {
  protected:
    // The objects are built in dependency order: the device model, a cable-speed service over it,
    // the link over the service, then the updater over the link and report.
    void Start(LcdCpuBehaviour behaviour = {}) {
        device = std::make_shared<LcdCpuModel>(std::move(behaviour));
        service =
            std::make_unique<SimulatorService>(clock, device, vx9kr::midi::WireSpeed::MidiCable());
        link = std::make_unique<CLcdMidiLink>(*service, clock);
        updater = std::make_unique<CLcdUpdater>(*link, report, clock);
    }
    // Destruction runs from the updater down to the service, so each object goes before anything
    // it holds a reference to.
    void TearDown() override {
        updater.reset();
        link.reset();
        service.reset();
    }
    void Write(const Files& files) {
        for (const auto& [name, bytes] : files)
            folder.Write(name, bytes);
    }
    // The run as a front end brackets it, on the files in `subfolder` of the test's folder; the
    // ports open or the test stops.
    LcdOutcome Update(std::int16_t mode, const std::string& subfolder = "") {
        // The chosen mode is only a starting point: the files or the device can change it during
        // the run, and later tests read it back with RunMode().Get().
        updater->RunMode().Choose(mode);
        // folderText is kept for EndLcdRun and for a later EraseAd. That call uses whatever the
        // last Update left in it, or an empty string otherwise.
        folderText = subfolder.empty() ? folder.Text() : folder.Text() + "/" + subfolder;
        const std::string port = SimulatorService::kPortName;
        EXPECT_TRUE(BeginLcdRun(*link, report, port, port));
        const LcdOutcome outcome = updater->RunUpdate(folderText);
        // The report's finished outcome has to match the outcome RunUpdate returned.
        EXPECT_EQ(report.finished, outcome);
        // EndLcdRun is called whatever the outcome, so failing runs are closed the same way as
        // successful ones.
        EndLcdRun(*link, report, outcome, folderText);
        return outcome;
    }
    LcdOutcome EraseAd() {
        const std::string port = SimulatorService::kPortName;
        EXPECT_TRUE(BeginLcdRun(*link, report, port, port));
        const LcdOutcome outcome = updater->RunAdErase();
        EXPECT_EQ(report.finished, outcome);
        EndLcdRun(*link, report, outcome, folderText);
        return outcome;
    }

    vx9kr::VirtualClock clock;
    std::shared_ptr<LcdCpuModel> device;
    std::unique_ptr<SimulatorService> service;
    std::unique_ptr<CLcdMidiLink> link;
    RecordingReport report;
    std::unique_ptr<CLcdUpdater> updater;
    vx9kr::test::TempFolder folder;
    std::string folderText;
};

TEST_F(RunOnSimulator, NormalModeInstallsTheFilesAndShowsEveryStep) {
    LcdCpuBehaviour behaviour;
    // The expected log has 1, 2, 4, 1 and 1 dots after "Status check", which is one more than each
    // of this list's last five entries.
    behaviour.busyAnswersPerWait = {2, 0, 1, 3, 0, 0};
    // The run is in remove-directory mode, so this old file must be gone afterwards, and the
    // device holds only the installed set.
    behaviour.initialFiles["kt4w0100.bin"] = Firmware(10, 9);
    Start(behaviour);
    Write(UpdateFiles());
    const auto realStart = std::chrono::steady_clock::now();

    EXPECT_EQ(Update(EXEMODE_REMOVEDIR), LcdOutcome{});

    EXPECT_EQ(device->Files(), AsInstalled(UpdateFiles()));
    EXPECT_FALSE(device->InUpdateMode());
    // The history entry is the folder with the platform's own path separator appended.
    const std::string sep(1, std::filesystem::path::preferred_separator);
    EXPECT_EQ(report.log,
              "Start.\n"
              "OUT : VX9KR Simulator\nIN : VX9KR Simulator\n"
              "Update mode ready.\n"
              "Model name is 'VX9KR'.\n"
              "Version number is '2.00'.\n"
              "Remove directory...OK.\n"
              "\n--------\n'qrx41m.bin'\nFile size : 3500 bytes\n"
              "Set file name OK.\nCheckSum OK.\nStatus check.OK.\n"
              "\n--------\n'kt4w0200.bin'\nFile size : 7001 bytes\n"
              "Set file name OK.\nCheckSum OK.\nStatus check..OK.\n"
              "\n--------\n'pix7ABCD.bin'\nFile size : 1 bytes\n"
              "Set file name OK.\nCheckSum OK.\nStatus check....OK.\n"
              "\n--------\n'fxt60001.bin'\nFile size : 0 bytes\n"
              "Set file name OK.\nCheckSum OK.\nStatus check.OK.\n"
              "\n--------\n'hq212345.pgm'\nFile size : 3600 bytes\n"
              "Set file name OK.\nCheckSum OK.\nStatus check.OK.\n"
              "\n"
              "Delete & rename OK.\n"
              "Update mode exit.\n"
              "Complete!\n");
    EXPECT_EQ(report.status, "Complete!");
    EXPECT_EQ(report.colours, STATUS_SUCCESS);
    EXPECT_EQ(report.progress, 100);
    EXPECT_EQ(report.history, std::vector<std::string>{folder.Text() + sep});
    EXPECT_EQ(report.openClip, 0);
    // Virtual time only: the 2 s pauses and 15 KB on the cable cost no real time.
    EXPECT_GT(clock.NowMs(), 2000 * 13);
    EXPECT_LT(std::chrono::steady_clock::now() - realStart, 20s);
}

TEST_F(RunOnSimulator, EraseModeStartsFromAnEmptyStoreWithTheNamesAsOnDisk) {
    LcdCpuBehaviour behaviour;
    behaviour.initialFiles["old.bin"] = Firmware(10, 9);
    Start(behaviour);
    Write(UpdateFiles("kt4w1000.bin"));
    // Remove-directory mode is chosen, but the kt4w1000.bin name switches the run to erase. The
    // store is wiped, so old.bin does not survive.
    EXPECT_EQ(Update(EXEMODE_REMOVEDIR), LcdOutcome{});
    EXPECT_EQ(updater->RunMode().Get(), EXEMODE_ERASE);
    EXPECT_EQ(device->Files(), AsInstalled(UpdateFiles("kt4w1000.bin")));
    // "Erase OK." follows the version line directly, with no "Remove directory" step.
    EXPECT_NE(report.log.find("Version number is '2.00'.\nErase OK.\n\n--------\n"),
              std::string::npos);
}

TEST_F(RunOnSimulator, CopyOnlyAddsTheFilesToWhatTheDeviceHolds) {
    LcdCpuBehaviour behaviour;
    // A device version of "1.00" forces copy-only mode. Nothing is removed, old.bin stays next to
    // the new files, and neither store step appears in the log.
    behaviour.version = "1.00";
    behaviour.initialFiles["old.bin"] = Firmware(10, 9);
    Start(behaviour);
    Write(UpdateFiles());
    EXPECT_EQ(Update(EXEMODE_REMOVEDIR), LcdOutcome{});
    Files expected = AsInstalled(UpdateFiles());
    expected["old.bin"] = Firmware(10, 9);
    EXPECT_EQ(device->Files(), expected);
    EXPECT_EQ(updater->RunMode().Get(), EXEMODE_COPYONLY);
    EXPECT_EQ(report.log.find("Remove directory"), std::string::npos);
    EXPECT_EQ(report.log.find("Delete & rename"), std::string::npos);
}

// Who decides the run mode: the operator's choice (the ini file's "ExeMode", vx9kr-flash's --mode),
// overruled by an id-1 file whose version begins "10", overruled in turn by a device whose version
// begins "1.0".
struct ModeCase {
    // This is also the generated test name and what PrintTo shows.
    const char* name;
    std::int16_t chosen;
    const char* kt4wName;
    const char* deviceVersion;
    // This is the mode the run ends with, read back through RunMode().Get().
    std::int16_t used;
    // What the run sends to prepare the store: LCD_CMD_REMOVE_DIR, LCD_CMD_ERASE, or neither (0).
    std::uint16_t preparation;
};

// With this, gtest prints a case by its name instead of dumping its raw bytes.
void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << c.name;
}

class ModeRules : public RunOnSimulator, public testing::WithParamInterface<ModeCase> {};

TEST_P(ModeRules, TheFilesAndThenTheDeviceOverruleTheChoice) {
    LcdCpuBehaviour behaviour;
    behaviour.version = GetParam().deviceVersion;
    Start(behaviour);
    Write(UpdateFiles(GetParam().kt4wName));

    EXPECT_EQ(Update(GetParam().chosen), LcdOutcome{});

    EXPECT_EQ(updater->RunMode().Get(), GetParam().used);
    std::vector<std::uint32_t> preparations;
    // Only the two store-preparing commands are collected, so each case expects exactly one of
    // them, or none in copy-only mode.
    for (const auto& request : device->Requests()) {
        if (request.command == LCD_CMD_REMOVE_DIR || request.command == LCD_CMD_ERASE)
            preparations.push_back(request.command);
    }
    EXPECT_EQ(preparations, GetParam().preparation
                                ? std::vector<std::uint32_t>{GetParam().preparation}
                                : std::vector<std::uint32_t>{});
    // The device starts empty in these cases, so all three modes leave the same installed set.
    Files expected = AsInstalled(UpdateFiles(GetParam().kt4wName));
    EXPECT_EQ(device->Files(), expected);
}

// Worked example from the table: "remove_dir_overruled_by_the_files" chooses remove-directory, the
// kt4w1000.bin name forces erase, and a device at "2.00" lets that stand. With "1.00", every
// choice ends as copy-only.
INSTANTIATE_TEST_SUITE_P(
    Choices, ModeRules,
    testing::Values(ModeCase{"remove_dir_as_chosen", EXEMODE_REMOVEDIR, "kt4w0200.bin", "2.00",
                             EXEMODE_REMOVEDIR, LCD_CMD_REMOVE_DIR},
                    ModeCase{"erase_as_chosen", EXEMODE_ERASE, "kt4w0200.bin", "2.00",
                             EXEMODE_ERASE, LCD_CMD_ERASE},
                    ModeCase{"copy_only_as_chosen", EXEMODE_COPYONLY, "kt4w0200.bin", "2.00",
                             EXEMODE_COPYONLY, 0},
                    ModeCase{"remove_dir_overruled_by_the_files", EXEMODE_REMOVEDIR, "kt4w1000.bin",
                             "2.00", EXEMODE_ERASE, LCD_CMD_ERASE},
                    ModeCase{"copy_only_overruled_by_the_files", EXEMODE_COPYONLY, "kt4w1000.bin",
                             "2.00", EXEMODE_ERASE, LCD_CMD_ERASE},
                    ModeCase{"remove_dir_overruled_by_the_device", EXEMODE_REMOVEDIR,
                             "kt4w0200.bin", "1.00", EXEMODE_COPYONLY, 0},
                    ModeCase{"erase_overruled_by_the_device", EXEMODE_ERASE, "kt4w0200.bin", "1.00",
                             EXEMODE_COPYONLY, 0},
                    ModeCase{"the_device_overrules_the_files_too", EXEMODE_REMOVEDIR,
                             "kt4w1000.bin", "1.00", EXEMODE_COPYONLY, 0}),
    [](const testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST_F(RunOnSimulator, ResentBlocksArriveOnce) {
    LcdCpuBehaviour behaviour;
    // The model resends some blocks, and the installed files must still match exactly, so no
    // resent block may be written twice.
    behaviour.resendBlocks = {{0, 2}, {2, 1}};
    Start(behaviour);
    Write(UpdateFiles());
    EXPECT_EQ(Update(EXEMODE_COPYONLY), LcdOutcome{});
    EXPECT_EQ(device->Files(), AsInstalled(UpdateFiles()));
}

TEST_F(RunOnSimulator, StrayRepliesDoNotDisturbTheRun) {
    LcdCpuBehaviour behaviour;
    using vx9kr::sim::LcdStray;
    // Four kinds of stray reply, one each at four different points, must not change the outcome or
    // the installed files.
    behaviour.strayReplies = {{3, LcdStray::LateReply},
                              {4, LcdStray::ForeignReply},
                              {5, LcdStray::ShortReply},
                              {6, LcdStray::CutShortReply}};
    Start(behaviour);
    Write(UpdateFiles());
    EXPECT_EQ(Update(EXEMODE_COPYONLY), LcdOutcome{});
    EXPECT_EQ(device->Files(), AsInstalled(UpdateFiles()));
}

// Files that an update cannot carry, or memory cannot hold, found before the device is touched:
// in the normal mode it keeps its old store and never enters update mode.
struct UnsendableCase {
    const char* name;
    // This runs after the update files are written and before the run starts. It either resizes
    // files on disk or replaces the updater's buffer hook.
    std::function<void(const std::filesystem::path& folder, CLcdUpdater& updater)> arrange;
    const char* status;
    const char* why;  // the log's line after the status
};

void PrintTo(const UnsendableCase& c, std::ostream* out) {
    *out << c.name;
}

class Unsendable : public RunOnSimulator, public testing::WithParamInterface<UnsendableCase> {};

TEST_P(Unsendable, IsRefusedBeforeAnythingIsSent) {
    LcdCpuBehaviour behaviour;
    behaviour.initialFiles["kt4w0100.bin"] = Firmware(10, 9);
    Start(behaviour);
    Write(UpdateFiles());
    // The failure must be found before any request is sent. The device then never enters update
    // mode and keeps its starting files.
    GetParam().arrange(folder.Path(), *updater);

    // In all three cases the outcome names kt4w0200.bin, including the case where two files
    // together are too large.
    EXPECT_EQ(Update(EXEMODE_REMOVEDIR),
              (LcdOutcome{LCD_FAILED_OPEN_FILE, LCD_LINK_OK, "kt4w0200.bin"}));

    EXPECT_TRUE(device->Requests().empty());
    EXPECT_FALSE(device->InUpdateMode());
    EXPECT_EQ(device->Files(), behaviour.initialFiles);
    EXPECT_EQ(report.status, GetParam().status);
    EXPECT_EQ(report.colours, STATUS_ERROR);
    // The log holds only the header, the status and one explaining line.
    EXPECT_EQ(report.log, std::string("Start.\nOUT : VX9KR Simulator\nIN : VX9KR Simulator\n") +
                              GetParam().status + "\n" + GetParam().why);
}

// Sparse files: their sizes cost no disk.
constexpr std::uintmax_t k4GiB = std::uintmax_t{1} << 32;

INSTANTIATE_TEST_SUITE_P(
    Files, Unsendable,
    testing::Values(
        UnsendableCase{"file_of_4_GiB",
                       [](const std::filesystem::path& folder, CLcdUpdater&) {
                           std::filesystem::resize_file(folder / "kt4w0200.bin", k4GiB);
                       },
                       "'kt4w0200.bin' file open error.",
                       "'kt4w0200.bin' is too large for an update: 4294967296 bytes.\n"},
        UnsendableCase{"set_of_4_GiB",
                       [](const std::filesystem::path& folder, CLcdUpdater&) {
                           // Two halves of 2^31 each give 4294967296 bytes together, so the whole
                           // set is refused.
                           std::filesystem::resize_file(folder / "qrx41m.bin", k4GiB / 2);
                           std::filesystem::resize_file(folder / "kt4w0200.bin", k4GiB / 2);
                       },
                       "'kt4w0200.bin' file open error.",
                       "The update files together are too large for an update: 4294967296 "
                       "bytes.\n"},
        UnsendableCase{"memory_short_of_the_largest_file",
                       [](const std::filesystem::path&, CLcdUpdater& updater) {
                           // When the hook throws bad_alloc, the run reports the size it tried to
                           // reserve: 7001 bytes, kt4w0200.bin's size in the normal run's log.
                           updater.m_reserveFileBuffer = [](std::vector<std::uint8_t>&,
                                                            std::size_t) {
                               throw std::bad_alloc();
                           };
                       },
                       "'kt4w0200.bin' file open error.",
                       "Not enough memory to read 'kt4w0200.bin': 7001 bytes.\n"}),
    [](const testing::TestParamInfo<UnsendableCase>& info) { return info.param.name; });

// The kit's layout: the five files in Data/LCD/, a SHA256SUMS in Data/ that lists them (and the
// Main CPU's image) as sha256sum writes it; or the list beside the files.
std::string ChecksumLines(const Files& files, const std::string& folder) {
    // Each line is in sha256sum's text form: the lower-case hex digest, two spaces, then the
    // folder prefix and the name. For example, folder "LCD/" lists Data/LCD/x.bin as "LCD/x.bin".
    std::string text;
    for (const auto& [name, bytes] : files)
        text += vx9kr::DigestToHex(vx9kr::Sha256Of(bytes)) + "  " + folder + name + "\n";
    return text;
}

struct ChecksumCase {
    const char* name;
    // Where the list lies, below the test's folder, and what it says.
    const char* listFolder;
    // The list is built from the files as first made, before change edits them, so any change
    // leaves a digest that no longer matches.
    std::function<std::string(Files listed)> list;
    // What becomes of the files on disk after the list was made.
    std::function<void(Files&)> change;
    // Empty when the run is to complete.
    const char* refusal;
    // The log's line after the status: why, and which list.
    const char* why;
};

void PrintTo(const ChecksumCase& c, std::ostream* out) {
    *out << c.name;
}

class ChecksumRun : public RunOnSimulator, public testing::WithParamInterface<ChecksumCase> {};

TEST_P(ChecksumRun, SendsOnlyFilesTheListVouchesFor) {
    LcdCpuBehaviour behaviour;
    behaviour.initialFiles["kt4w0100.bin"] = Firmware(10, 9);
    Start(behaviour);
    std::filesystem::create_directories(folder.Path() / "Data" / "LCD");
    Files files = UpdateFiles();
    const std::string list = GetParam().list(files);
    // A null listFolder means no SHA256SUMS is written at all, and the run has to proceed without
    // one.
    if (GetParam().listFolder)
        folder.Write(std::string(GetParam().listFolder) + "/SHA256SUMS",
                     {list.begin(), list.end()});
    GetParam().change(files);
    for (const auto& [name, bytes] : files)
        folder.Write("Data/LCD/" + name, bytes);

    // The run points at Data/LCD, so a list in Data lies one level above the files, and a list in
    // Data/LCD lies beside them.
    const LcdOutcome outcome = Update(EXEMODE_REMOVEDIR, "Data/LCD");

    // An empty refusal string means the run has to complete and install the files that are on
    // disk.
    if (!*GetParam().refusal) {
        EXPECT_EQ(outcome, LcdOutcome{});
        EXPECT_EQ(device->Files(), AsInstalled(files));
        return;
    }
    // LIST stands for the list's full path.
    const std::string listPath = vx9kr::PathToText(
        (folder.Path() / GetParam().listFolder / "SHA256SUMS").lexically_normal());
    // Only the first "LIST" is replaced, by the normalized full path of the list the case wrote.
    const auto withList = [&listPath](std::string text) {
        if (const std::size_t at = text.find("LIST"); at != std::string::npos)
            text.replace(at, 4, listPath);
        return text;
    };
    const std::string refusal = withList(GetParam().refusal);
    EXPECT_EQ(outcome, (LcdOutcome{LCD_FAILED_FILE_CHECK, LCD_LINK_OK, refusal}));
    // A refused list stops the run before any request, so the device keeps its starting files.
    EXPECT_TRUE(device->Requests().empty());
    EXPECT_FALSE(device->InUpdateMode());
    EXPECT_EQ(device->Files(), behaviour.initialFiles);
    EXPECT_EQ(report.status, refusal);
    EXPECT_EQ(report.colours, STATUS_ERROR);
    const std::string why = withList(GetParam().why);
    EXPECT_EQ(report.log,
              "Start.\nOUT : VX9KR Simulator\nIN : VX9KR Simulator\n" + report.status + "\n" + why);
}

const auto kKitList = [](Files listed) {
    // The extra line names an image outside LCD/. Its 64 hex digits need not match anything, since
    // the matching kit case still completes.
    return ChecksumLines(listed, "LCD/") +
           "0123456789abcdef0123456789abcdef0123456789abcdef01234567"
           "89abcdef  Main/vx9kr100.pgm\n";
};
const auto kUnchanged = [](Files&) {};

INSTANTIATE_TEST_SUITE_P(
    Lists, ChecksumRun,
    testing::Values(
        ChecksumCase{"no_list", nullptr, [](Files) { return std::string(); }, kUnchanged, "", ""},
        ChecksumCase{"kit_list_matching", "Data", kKitList, kUnchanged, "", ""},
        ChecksumCase{"own_list_matching", "Data/LCD",
                     [](Files listed) { return ChecksumLines(listed, ""); }, kUnchanged, "", ""},
        ChecksumCase{"list_made_on_windows", "Data",
                     [](Files listed) {
                         // The prefix is in lower case with a backslash, so letter case and the
                         // separator in listed paths are not significant here.
                         std::string text = ChecksumLines(listed, "lcd\\");
                         for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos;
                              at += 2) {
                             text.insert(at, "\r");
                         }
                         return text;
                     },
                     kUnchanged, "", ""},
        ChecksumCase{"byte_changed", "Data", kKitList,
                     [](Files& files) { files["kt4w0200.bin"][7000] ^= 0x01; },
                     "'LCD/kt4w0200.bin' does not match SHA256SUMS.", "List : LIST\n"},
        ChecksumCase{"ad_firmware_listed_after_its_patch", "Data",
                     [](Files listed) { return ChecksumLines(AsInstalled(listed), "LCD/"); },
                     kUnchanged, "'LCD/hq212345.pgm' does not match SHA256SUMS.", "List : LIST\n"},
        ChecksumCase{"file_not_listed", "Data",
                     [](Files listed) {
                         listed.erase("pix7ABCD.bin");
                         return ChecksumLines(listed, "LCD/");
                     },
                     kUnchanged, "'LCD/pix7ABCD.bin' is not listed in SHA256SUMS.",
                     "List : LIST\n"},
        ChecksumCase{"own_list_with_a_damaged_file", "Data/LCD",
                     [](Files listed) { return ChecksumLines(listed, ""); },
                     [](Files& files) { files["qrx41m.bin"].pop_back(); },
                     "'qrx41m.bin' does not match SHA256SUMS.", "List : LIST\n"},
        ChecksumCase{"malformed_line", "Data",
                     [](Files listed) { return ChecksumLines(listed, "LCD/") + "LCD/extra.bin\n"; },
                     kUnchanged, "'LIST' line 6 unreadable.", ""}),
    [](const testing::TestParamInfo<ChecksumCase>& info) { return std::string(info.param.name); });

TEST_F(RunOnSimulator, FileChangedAfterItsCheckIsRefusedBeforeItsFirstBlock) {
    Start();
    std::filesystem::create_directories(folder.Path() / "Data" / "LCD");
    const Files files = UpdateFiles();
    const std::string list = ChecksumLines(files, "LCD/");
    folder.Write("Data/SHA256SUMS", {list.begin(), list.end()});
    for (const auto& [name, bytes] : files)
        folder.Write("Data/LCD/" + name, bytes);
    // Called once the files have passed their check, before the first message.
    updater->m_reserveFileBuffer = [this, files](std::vector<std::uint8_t>& buffer,
                                                 std::size_t nSize) {
        buffer.reserve(nSize);
        vx9kr::test::LcdBytes changed = files.at("qrx41m.bin");
        changed[0] ^= 0x80;
        folder.Write("Data/LCD/qrx41m.bin", changed);
    };

    EXPECT_EQ(Update(EXEMODE_COPYONLY, "Data/LCD"),
              (LcdOutcome{LCD_FAILED_FILE_CHECK, LCD_LINK_OK,
                          "'qrx41m.bin' has changed since it was checked."}));

    EXPECT_EQ(report.status, "'qrx41m.bin' has changed since it was checked.");
    EXPECT_EQ(report.colours, STATUS_ERROR);
    // The refusal comes before any file name or block is sent, so the device's store stays empty.
    for (const auto& request : device->Requests()) {
        EXPECT_NE(request.command, LCD_CMD_SET_FILE_NAME);
        EXPECT_NE(request.command, LCD_CMD_DOWNLOAD);
    }
    EXPECT_TRUE(device->Files().empty());
}

struct FailureCase {
    const char* name;
    LcdCpuBehaviour behaviour;
    LcdOutcome outcome;
    const char* status;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

// The model answers the given command with this text as its refusal. The run is expected to show
// it after the step's label.
LcdCpuBehaviour Refusing(std::uint16_t command, const char* text) {
    LcdCpuBehaviour behaviour;
    behaviour.refusals.push_back({command, std::nullopt, text});
    return behaviour;
}

// From this request on the model never answers, so the run ends on a link timeout (code 10) at
// whichever step was waiting.
LcdCpuBehaviour SilentFrom(std::size_t request) {
    LcdCpuBehaviour behaviour;
    behaviour.silentFrom = request;
    return behaviour;
}

class RunFailure : public RunOnSimulator, public testing::WithParamInterface<FailureCase> {};

TEST_P(RunFailure, EndsWithTheFailureShownAndTheDeviceLeftInUpdateMode) {
    Start(GetParam().behaviour);
    Write(UpdateFiles());
    const auto realStart = std::chrono::steady_clock::now();
    EXPECT_EQ(Update(EXEMODE_REMOVEDIR), GetParam().outcome);
    EXPECT_EQ(report.status, GetParam().status);
    // The status has to be exactly what LcdOutcomeText makes from the outcome.
    EXPECT_EQ(LcdOutcomeText(GetParam().outcome), GetParam().status);
    EXPECT_EQ(report.colours, STATUS_ERROR);
    EXPECT_LT(report.progress, 100);
    EXPECT_EQ(report.log.find("Complete!"), std::string::npos);
    // A failed run never sends the update-mode exit, so the device stays in update mode and no
    // history entry is recorded.
    EXPECT_EQ(report.log.find("Update mode exit."), std::string::npos);
    EXPECT_TRUE(report.history.empty());
    // The timeouts of the silent cases pass in virtual time, so the whole failure still takes less
    // than 10 s of real time.
    EXPECT_LT(std::chrono::steady_clock::now() - realStart, 10s);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RunFailure,
    testing::Values(FailureCase{"silent_at_once",
                                SilentFrom(0),
                                {LCD_FAILED_ENTER_UPDATE, LCD_LINK_TIMEOUT},
                                "MIDI error 10."},
                    FailureCase{"silent_during_copy",
                                SilentFrom(9),
                                {LCD_FAILED_STATUS, LCD_LINK_TIMEOUT},
                                "MIDI error 10."},
                    FailureCase{"remove_refused",
                                Refusing(0x0005, "locked"),
                                {LCD_FAILED_REMOVE_DIR, LCD_LINK_OK, "locked"},
                                "Remove directory error : locked."},
                    FailureCase{"file_name_refused",
                                Refusing(0x0103, "no room"),
                                {LCD_FAILED_SET_FILE_NAME, LCD_LINK_OK, "no room"},
                                "Set file name error : no room."},
                    FailureCase{"block_refused",
                                Refusing(0x0300, "flash full"),
                                {LCD_FAILED_DOWNLOAD, LCD_LINK_OK, "flash full"},
                                "Download error : flash full."},
                    FailureCase{"checksum_refused",
                                Refusing(0x0402, "bad sum"),
                                {LCD_FAILED_CHECKSUM, LCD_LINK_OK, "bad sum"},
                                "CheckSum error : bad sum."},
                    FailureCase{"status_refused",
                                Refusing(0x0901, "write fault"),
                                {LCD_FAILED_STATUS, LCD_LINK_OK, "write fault"},
                                "Status error : write fault."},
                    FailureCase{"rename_refused",
                                Refusing(0x0006, "no file"),
                                {LCD_FAILED_DELETE_RENAME, LCD_LINK_OK, "no file"},
                                "Delete & rename  : no file."}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(RunOnSimulator, CorruptedBlockIsRefusedByTheDevice) {
    LcdCpuBehaviour behaviour;
    // Enter, model, version, file name, then the first block.
    behaviour.corruptRequests = {4};
    Start(behaviour);
    Write(UpdateFiles());
    EXPECT_EQ(Update(EXEMODE_COPYONLY).step, LCD_FAILED_DOWNLOAD);
    EXPECT_TRUE(report.status.starts_with("Download error : ")) << report.status;
}

TEST_F(RunOnSimulator, AdEraseRemovesTheAdFirmware) {
    LcdCpuBehaviour behaviour;
    behaviour.initialFiles = {{"hq200100.pgm", Firmware(100, 1)}, {"qrx41m.bin", Firmware(5, 2)}};
    // The model reports these progress steps while erasing. The run has to end at 100.
    behaviour.adEraseSteps = {0, 40, 99, 100};
    Start(behaviour);
    EXPECT_EQ(EraseAd(), LcdOutcome{});
    // Only the AD firmware, the .pgm file, is removed; the other file is kept.
    EXPECT_EQ(device->Files(), (Files{{"qrx41m.bin", Firmware(5, 2)}}));
    EXPECT_EQ(report.log,
              "Start.\nOUT : VX9KR Simulator\nIN : VX9KR Simulator\n"
              "AD Firmware found.\nAD erase start.\nOK.\nComplete!\n");
    EXPECT_EQ(report.progress, 100);
}

TEST_F(RunOnSimulator, AdEraseWithoutAdFirmwareWarns) {
    Start();
    // Without AD firmware, the run stops at the search step with one warning and never starts the
    // erase.
    EXPECT_EQ(EraseAd().step, LCD_FAILED_FIND_AD);
    EXPECT_EQ(report.status, "AD Firmware not found.");
    EXPECT_EQ(report.warnings.size(), 1u);
    EXPECT_EQ(report.log.find("AD erase start."), std::string::npos);
}

}  // namespace
