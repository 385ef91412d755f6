/*
 * Runs vx9kr-flash's command entry in-process against a simulated LCD CPU reached through the
 * simulator MIDI service on a virtual clock. The fixture's Run builds the device from `behaviour`
 * on first use, clears both streams and hands RunFlashCommand an environment made of the service
 * factory, clock, streams and terminal flag. Tests change `behaviour`, `terminal`, the folder's
 * files or the factory before Run, then check the exit status (0 success, 1 failed run, 2 usage
 * error), the log on standard output, the summary on standard error and the requests the device
 * received. Parameterised suites cover refusals at different steps, internal exceptions, unusual
 * port names and malformed command lines.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/FlashCommand.h"
#include "harness/TempFolder.h"
#include "platform/Sha256.h"
#include "platform/VirtualClock.h"
#include "platform/midi/PortName.h"
#include "platform/midi/simulator/SimulatorService.h"
#include "sim/lcd/LcdCpuModel.h"
#include "tests/support/ListedPortsService.h"
#include "tests/support/ThrowingSendService.h"
#include "tests/support/UnusualPortNames.h"

namespace {

using vx9kr::sim::Bytes;
using vx9kr::sim::LcdCpuModel;

// The simulator's single port, given as both input and output in most runs.
const std::string kPort = vx9kr::midi::SimulatorService::kPortName;

// std::getline drops each "\n" and makes no empty element after a final newline: "a\n\nb\n" gives
// {"a", "", "b"}.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Bytes step by 7 and wrap modulo 256, so first = 1 gives 1, 8, 15, ...; a different first byte
// keeps each file's content distinct.
Bytes Filled(std::size_t size, std::uint8_t first) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(first + i * 7);
    return bytes;
}

// vx9kr-flash run in this process against the simulated LCD CPU, in virtual time: the device's
// two-second write pauses cost nothing.
class FlashCommandTest : public testing::Test {
  protected:
    // The device is made only once, so `behaviour` must be set before the first Run; later Runs
    // reuse it, and its files and requests carry over between runs.
    int Run(const std::vector<std::string>& args) {
        if (!device)
            device = std::make_shared<LcdCpuModel>(behaviour);
        // Both streams are emptied here, so after a Run they hold only that run's output.
        out.str("");
        err.str("");
        vx9kr::cli::FlashEnvironment env{makeService, clock, out, err, terminal};
        return vx9kr::cli::RunFlashCommand(args, env);
    }

    // A complete update set: one file of two blocks, and an AD firmware in its maker's old
    // signature.
    void WriteUpdateSet() {
        Bytes firmware = Filled(100, 5);
        // copy_n overwrites the first four of the hundred bytes and keeps the rest of the pattern.
        std::copy_n("TB3K", 4, firmware.begin());
        // `disk` keeps what was written so that tests can build SHA256SUMS from it and compare it
        // with the device's files.
        disk = {{"qrx41m.bin", Filled(100, 1)},
                {"kt4w0200.bin", Filled(3600, 2)},
                {"pix70200.bin", Filled(100, 3)},
                {"fxt60200.bin", Filled(100, 4)},
                {"hq200200.pgm", firmware}};
        for (const auto& [name, bytes] : disk)
            folder.Write(name, bytes);
    }

    std::vector<std::string> LcdArgs() const {
        return {"lcd", "--in", kPort, "--out", kPort, "--folder", folder.Text()};
    }

    // Each matching request adds true, counted as 1.
    std::size_t RequestsOf(std::uint16_t command) const {
        std::size_t count = 0;
        for (const auto& request : device->Requests())
            count += request.command == command;
        return count;
    }

    vx9kr::VirtualClock clock;
    vx9kr::sim::LcdCpuBehaviour behaviour;
    std::shared_ptr<LcdCpuModel> device;
    // Captures `this` so the lambda reads `device` when the command calls it, after Run has
    // created it; the DeviceStart argument is ignored.
    std::function<vx9kr::midi::ServiceChoice(vx9kr::cli::DeviceStart)> makeService =
        [this](vx9kr::cli::DeviceStart) {
            return vx9kr::midi::ServiceChoice{
                std::make_unique<vx9kr::midi::SimulatorService>(clock, device)};
        };
    std::ostringstream out;
    std::ostringstream err;
    // False gives the plain line-per-update output; tests set it to true for the redrawn bar.
    bool terminal = false;
    vx9kr::test::TempFolder folder;
    vx9kr::sim::LcdFileStore::Files disk;
};

// Per file: its header in the log, the progress texts under its device-side name, the checksum
// and the wait for the write.
std::vector<std::string> FileLines(const std::string& name, const std::string& size,
                                   const std::vector<std::string>& progress) {
    // The leading empty string is the blank line that the log prints before each "--------"
    // separator.
    std::vector<std::string> lines{"", "--------", "'" + name + "'",
                                   "File size : " + size + " bytes", "Set file name OK."};
    lines.insert(lines.end(), progress.begin(), progress.end());
    lines.insert(lines.end(), {"CheckSum OK.", "Status check..OK."});
    return lines;
}

std::string Copy(const std::string& name, int percent) {
    return "'" + name + "' file copy... (Total " + std::to_string(percent) + "% done.)";
}

// The list holds the digests of the intact files, then one bit of byte 50 of pix70200.bin is
// flipped on disk. The check must fail before any MIDI request, leaving the device's initial file
// untouched.
TEST_F(FlashCommandTest, LcdUpdateSaysOnStandardErrorWhichFileItsListRefused) {
    behaviour.initialFiles = {{"kt4w0100.bin", Filled(10, 9)}};
    WriteUpdateSet();
    std::string list;
    for (const auto& [name, bytes] : disk)
        list += vx9kr::DigestToHex(vx9kr::Sha256Of(bytes)) + "  " + name + "\n";
    folder.Write("SHA256SUMS", {list.begin(), list.end()});
    Bytes damaged = disk["pix70200.bin"];
    damaged[50] ^= 0x04;
    folder.Write("pix70200.bin", damaged);

    EXPECT_EQ(Run(LcdArgs()), 1);
    EXPECT_EQ(err.str(),
              "vx9kr-flash: LCD update failed: 'pix70200.bin' does not match SHA256SUMS.\n");
    EXPECT_TRUE(device->Requests().empty());
    EXPECT_EQ(device->Files(), behaviour.initialFiles);
}

// The progress texts use device-side names (kt4w becomes kt5w, pix7 becomes pi57, fxt6 becomes
// fx56, hq20 becomes hq50). The totals fit bytes sent so far over the set's 4000 bytes, rounded
// down: 100 gives 2, 3700 gives 92, 3800 gives 95, 3900 gives 97.
TEST_F(FlashCommandTest, LcdUpdatePrintsTheLogAndLeavesTheFilesOnTheDevice) {
    WriteUpdateSet();
    ASSERT_EQ(Run(LcdArgs()), 0) << err.str();

    std::vector<std::string> expected{"Start.",
                                      "OUT : " + kPort,
                                      "IN : " + kPort,
                                      "Update mode ready.",
                                      "Model name is 'VX9KR'.",
                                      "Version number is '2.00'.",
                                      "Remove directory..OK."};
    const std::vector<std::vector<std::string>> files{
        FileLines("qrx41m.bin", "100", {Copy("qrx41m.bin", 2)}),
        FileLines("kt4w0200.bin", "3600", {Copy("kt5w0200.bin", 90), Copy("kt5w0200.bin", 92)}),
        FileLines("pix70200.bin", "100", {Copy("pi570200.bin", 95)}),
        FileLines("fxt60200.bin", "100", {Copy("fx560200.bin", 97)}),
        FileLines("hq200200.pgm", "100", {Copy("hq500200.pgm", 100)}),
    };
    for (const auto& file : files)
        expected.insert(expected.end(), file.begin(), file.end());
    expected.insert(expected.end(), {"", "Delete & rename OK.", "Update mode exit.", "Complete!"});
    EXPECT_EQ(Lines(out.str()), expected);
    // Off a terminal no redraw happens, so no carriage return may appear anywhere in the output.
    EXPECT_EQ(out.str().find('\r'), std::string::npos);
    EXPECT_EQ(err.str(), "");

    // The staged files have taken their real names, and the AD firmware its new signature.
    vx9kr::sim::LcdFileStore::Files arrived = disk;
    // The five bytes replace the four-byte old signature and the byte that followed it.
    std::copy_n("VX9KR", 5, arrived["hq200200.pgm"].begin());
    EXPECT_EQ(device->Files(), arrived);
    // A successful run leaves update mode at its end.
    EXPECT_FALSE(device->InUpdateMode());
}

// Options come in another order here. In mode 2 the progress shows the disk name "kt4w0200.bin",
// and the file keeps that name on the device, since no delete and rename step runs.
TEST_F(FlashCommandTest, CopyOnlyModeSendsTheDiskNamesWithoutPreparingTheStore) {
    WriteUpdateSet();
    ASSERT_EQ(Run({"lcd", "--mode", "2", "--folder", folder.Text(), "--out", kPort, "--in", kPort}),
              0)
        << err.str();
    EXPECT_EQ(RequestsOf(vx9kr::sim::kLcdRemoveDir), 0u);
    EXPECT_EQ(RequestsOf(vx9kr::sim::kLcdErase), 0u);
    EXPECT_EQ(RequestsOf(vx9kr::sim::kLcdDeleteRename), 0u);
    EXPECT_NE(out.str().find(Copy("kt4w0200.bin", 92) + "\n"), std::string::npos);
    EXPECT_EQ(device->Files().size(), 5u);
    EXPECT_EQ(device->Files().count("pix70200.bin"), 1u);
}

TEST_F(FlashCommandTest, EraseModeErasesTheStoreFirst) {
    WriteUpdateSet();
    auto args = LcdArgs();
    args.insert(args.end(), {"--mode", "1"});
    ASSERT_EQ(Run(args), 0) << err.str();
    EXPECT_EQ(RequestsOf(vx9kr::sim::kLcdErase), 1u);
    // The erase is logged directly after the version line, before any file is sent.
    EXPECT_NE(out.str().find("Version number is '2.00'.\nErase OK.\n"), std::string::npos);
}

TEST_F(FlashCommandTest, RefusedChecksumFailsTheRunAndShowsHowFarItGot) {
    WriteUpdateSet();
    // The log expected below shows that the refused checksum is the one after the second file, the
    // file of two blocks.
    behaviour.refusals.push_back({vx9kr::sim::kLcdChecksum, 1, "Bad sum"});
    EXPECT_EQ(Run(LcdArgs()), 1);
    const std::string text = out.str();
    EXPECT_NE(text.find(Copy("kt5w0200.bin", 92) + "\nCheckSum error : Bad sum.\n"),
              std::string::npos);
    EXPECT_EQ(text.find("Complete!"), std::string::npos);
    EXPECT_EQ(err.str(), "vx9kr-flash: LCD update failed: CheckSum error : Bad sum.\n");
    // A failed run never leaves update mode.
    EXPECT_TRUE(device->InUpdateMode());
}

// The exit status and the summary come from the run's outcome: its step's own words, the link's
// error where the step got no reply.
struct LcdFailureCase {
    // Used as the test's name suffix and, through PrintTo, in gtest's messages.
    const char* name;
    // Changes the device's behaviour before the run to make one step fail.
    std::function<void(vx9kr::sim::LcdCpuBehaviour&)> arrange;
    // The reason expected after "LCD update failed: " on standard error.
    const char* summary;
};

// Found by gtest for this type, so a failing case prints its name and not the bytes of the struct.
void PrintTo(const LcdFailureCase& c, std::ostream* out) {
    *out << c.name;
}

class LcdFailure : public FlashCommandTest, public testing::WithParamInterface<LcdFailureCase> {};

TEST_P(LcdFailure, ExitsWith1AndSaysWhyOnStandardError) {
    WriteUpdateSet();
    GetParam().arrange(behaviour);
    EXPECT_EQ(Run(LcdArgs()), 1);
    EXPECT_EQ(err.str(),
              std::string("vx9kr-flash: LCD update failed: ") + GetParam().summary + "\n");
    EXPECT_EQ(out.str().find("Complete!"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, LcdFailure,
    testing::Values(
        LcdFailureCase{"silent_device", [](vx9kr::sim::LcdCpuBehaviour& b) { b.silentFrom = 0; },
                       "MIDI error 10."},
        LcdFailureCase{"remove_refused",
                       [](vx9kr::sim::LcdCpuBehaviour& b) {
                           b.refusals.push_back({vx9kr::sim::kLcdRemoveDir, 0, "locked"});
                       },
                       "Remove directory error : locked."},
        LcdFailureCase{"block_refused",
                       [](vx9kr::sim::LcdCpuBehaviour& b) {
                           b.refusals.push_back({vx9kr::sim::kLcdDownload, 1, "flash full"});
                       },
                       "Download error : flash full."}),
    [](const testing::TestParamInfo<LcdFailureCase>& info) { return info.param.name; });

TEST_F(FlashCommandTest, IncompleteFolderFailsBeforeAnythingIsSent) {
    folder.Write("qrx41m.bin", {1});
    EXPECT_EQ(Run(LcdArgs()), 1);
    EXPECT_NE(out.str().find("Update file not found.\n  kt4w????.bin\n  pix7????.bin\n"),
              std::string::npos);
    EXPECT_TRUE(device->Requests().empty());
}

// What a terminal shows: each line as its last "\r" left it.
std::vector<std::string> Screen(const std::string& text) {
    std::vector<std::string> lines;
    for (std::string line : Lines(text)) {
        line = line.substr(line.rfind('\r') == std::string::npos ? 0 : line.rfind('\r') + 1);
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
    }
    return lines;
}

// On a terminal the two progress texts of the two-block file share one screen line, and the
// separator line follows "\r[" directly.
TEST_F(FlashCommandTest, OnATerminalTheProgressRedrawsOneLineWithABar) {
    WriteUpdateSet();
    terminal = true;
    ASSERT_EQ(Run(LcdArgs()), 0) << err.str();
    const std::string text = out.str();
    EXPECT_NE(text.find("\r["), std::string::npos);
    EXPECT_NE(text.find("] " + Copy("kt5w0200.bin", 90) + "\r["), std::string::npos);
    EXPECT_TRUE(text.ends_with("\nUpdate mode exit.\nComplete!\n"));
    const auto screen = Screen(text);
    // The two texts of the file of two blocks share one line; the last of them stays.
    EXPECT_EQ(std::count_if(screen.begin(), screen.end(),
                            [](const std::string& l) { return l.find("kt5w0200") != l.npos; }),
              1);
    const auto line = std::find(screen.begin(), screen.end(), "CheckSum OK.");
    ASSERT_NE(line, screen.end());
    // The first "CheckSum OK." belongs to qrx41m.bin, so the screen line above it must be that
    // file's bar at 2%.
    EXPECT_TRUE(line[-1].ends_with("] " + Copy("qrx41m.bin", 2))) << line[-1];
}

TEST_F(FlashCommandTest, AdEraseFollowsTheProgressOnTheTerminalBar) {
    // An AD firmware must be on the device for erase-ad to have anything to erase.
    behaviour.initialFiles["hq200100.pgm"] = Bytes(64, 0x5A);
    terminal = true;
    ASSERT_EQ(Run({"erase-ad", "--in", kPort, "--out", kPort}), 0) << err.str();
    const std::string bar40 = "[########------------] AD Erase... (40% done.)";
    EXPECT_NE(out.str().find("\r" + bar40), std::string::npos);
    // The last poll's "OK." reaches the log before its percentage reaches the status line.
    EXPECT_EQ(Screen(out.str()),
              (std::vector<std::string>{
                  "Start.", "OUT : " + kPort, "IN : " + kPort, "AD Firmware found.",
                  "AD erase start.", "[###################-] AD Erase... (99% done.)", "OK.",
                  "[####################] AD Erase... (100% done.)", "Complete!"}));
    // The erase removes the AD firmware, the only file the device had.
    EXPECT_TRUE(device->Files().empty());
}

TEST_F(FlashCommandTest, AdEraseOffATerminalPrintsEachPercentageOnce) {
    behaviour.initialFiles["hq200100.pgm"] = Bytes(64, 0x5A);
    // The three polls at 40% print one line, since only a changed text prints off a terminal.
    behaviour.adEraseSteps = {0, 40, 40, 40, 99, 100};
    ASSERT_EQ(Run({"erase-ad", "--in", kPort, "--out", kPort}), 0) << err.str();
    EXPECT_EQ(out.str(), "Start.\nOUT : " + kPort + "\nIN : " + kPort +
                             "\nAD Firmware found.\nAD erase start.\n"
                             "AD Erase... (0% done.)\nAD Erase... (40% done.)\n"
                             "AD Erase... (99% done.)\nOK.\nAD Erase... (100% done.)\nComplete!\n");
    EXPECT_EQ(err.str(), "");
}

// With no AD firmware the warning goes to standard error before the summary, and no erase request
// is sent.
TEST_F(FlashCommandTest, AdEraseWithoutAdFirmwareWarnsOnStandardError) {
    EXPECT_EQ(Run({"erase-ad", "--in", kPort, "--out", kPort}), 1);
    EXPECT_TRUE(out.str().ends_with("AD Firmware not found.\n")) << out.str();
    EXPECT_EQ(err.str(),
              "Not found: Couldn't Erase AD Firmware.\nAD Firmware not found.\n"
              "vx9kr-flash: AD firmware erase failed: AD Firmware not found.\n");
    EXPECT_EQ(RequestsOf(vx9kr::sim::kLcdEraseAd), 0u);
}

struct ThrowingRunCase {
    const char* name;
    std::vector<std::string> args;  // the ports and, for the update, its folder follow
    const char* what;
};

void PrintTo(const ThrowingRunCase& c, std::ostream* out) {
    *out << c.name;
}

class ThrowingRunTest : public FlashCommandTest,
                        public testing::WithParamInterface<ThrowingRunCase> {};

// The wrapper throws std::bad_alloc on sending, so no request reaches the device. The run must end
// with status 1 and name the exception in the log, not end the program.
TEST_P(ThrowingRunTest, FailsTheRunInsteadOfEndingTheProgram) {
    WriteUpdateSet();
    makeService = [this](vx9kr::cli::DeviceStart) {
        return vx9kr::midi::ServiceChoice{std::make_unique<vx9kr::test::ThrowingSendService>(
            std::make_unique<vx9kr::midi::SimulatorService>(clock, device))};
    };
    std::vector<std::string> args = GetParam().args;
    args.insert(args.end(), {"--in", kPort, "--out", kPort});
    // Only the update needs a folder; adding --folder to erase-ad would be a usage error.
    if (args.front() == "lcd")
        args.insert(args.end(), {"--folder", folder.Text()});
    EXPECT_EQ(Run(args), 1);
    EXPECT_TRUE(out.str().ends_with("Run stopped by an internal error.\n  std::bad_alloc\n"))
        << out.str();
    EXPECT_EQ(err.str(), std::string("vx9kr-flash: ") + GetParam().what +
                             " failed: Run stopped by an internal error.\n");
    EXPECT_TRUE(device->Requests().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ThrowingRunTest,
    testing::Values(ThrowingRunCase{"update", {"lcd"}, "LCD update"},
                    ThrowingRunCase{"erase_ad", {"erase-ad"}, "AD firmware erase"}),
    [](const testing::TestParamInfo<ThrowingRunCase>& info) { return info.param.name; });

// "vx9kr" and "VX9KR sIM" both begin the simulator's port name when case is ignored, and the log
// shows its whole name.
TEST_F(FlashCommandTest, PortNamesMatchByTheirBeginningInAnyCase) {
    behaviour.initialFiles["hq200100.pgm"] = Bytes(64, 0x5A);
    ASSERT_EQ(Run({"erase-ad", "--in", "vx9kr", "--out", "VX9KR sIM"}), 0) << err.str();
    EXPECT_NE(out.str().find("OUT : " + kPort + "\nIN : " + kPort + "\n"), std::string::npos);
}

// "Simulator" appears inside the port's name but does not begin it, so nothing matches. This is a
// run failure (1), not a usage error, and nothing is printed on standard output.
TEST_F(FlashCommandTest, UnmatchedPortNamesTheOnesThatExist) {
    EXPECT_EQ(Run({"erase-ad", "--in", "Simulator", "--out", kPort}), 1);
    EXPECT_EQ(err.str(),
              "vx9kr-flash: no MIDI input matches 'Simulator'; inputs: 'VX9KR Simulator'\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_TRUE(device->Requests().empty());
}

// Two interfaces of one make: the text given must not pick one of them by the order of the list.
// Nothing is opened: a port of this service that is opened fails with "... is in use.".
TEST_F(FlashCommandTest, NameThatBeginsTwoPortsIsAUsageErrorThatOpensNothing) {
    makeService = [](vx9kr::cli::DeviceStart) {
        const std::vector<std::string> names{"USB MIDI 1", "USB MIDI 2"};
        return vx9kr::midi::ServiceChoice{
            std::make_unique<vx9kr::test::ListedPortsService>(names, names)};
    };
    // The main load fails the same way before its file is looked at: none.pgm does not exist, yet
    // the error concerns the port.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"erase-ad", "--in", "usb", "--out", "USB MIDI 2"},
          std::vector<std::string>{"main", "--in", "usb", "--out", "USB MIDI 2", "--file",
                                   folder.Text() + "/none.pgm"}}) {
        // Two matches give status 2, a usage error, unlike no match, which gives 1.
        EXPECT_EQ(Run(command), 2) << command.front();
        EXPECT_EQ(err.str(),
                  "vx9kr-flash: more than one MIDI input matches 'usb': 'USB MIDI 1', "
                  "'USB MIDI 2'; give one's whole name\n")
            << command.front();
        EXPECT_EQ(out.str(), "") << command.front();
    }
}

class UnusualPortNameTest : public FlashCommandTest,
                            public testing::WithParamInterface<vx9kr::test::UnusualPortName> {};

// The name that `ports` prints is the one that --in and --out take back, byte for byte: the port
// of that name is the one opened, and this service tells so by refusing it.
TEST_P(UnusualPortNameTest, IsListedAsUtf8AndChoosesItsPortAgain) {
    // `listed` goes through StablePortName before the service lists it; `shown` is what `ports`
    // must print for it.
    const std::string shown = GetParam().shown;
    makeService = [](vx9kr::cli::DeviceStart) {
        const std::vector<std::string> names{vx9kr::midi::StablePortName(GetParam().listed),
                                             "Other MIDI"};
        return vx9kr::midi::ServiceChoice{
            std::make_unique<vx9kr::test::ListedPortsService>(names, names)};
    };
    EXPECT_EQ(Run({"ports"}), 0);
    EXPECT_EQ(out.str(), "in\t0\t" + shown + "\nin\t1\tOther MIDI\nout\t0\t" + shown +
                             "\nout\t1\tOther MIDI\n");
    // The same Run reuses the device, but this service never reaches it; its "is in use" refusal
    // shows which port was chosen.
    EXPECT_EQ(Run({"erase-ad", "--in", shown, "--out", shown}), 1);
    EXPECT_EQ(err.str(), "vx9kr-flash: " + shown + " is in use.\n");
}

INSTANTIATE_TEST_SUITE_P(Names, UnusualPortNameTest,
                         testing::ValuesIn(vx9kr::test::UnusualPortNames()),
                         [](const testing::TestParamInfo<vx9kr::test::UnusualPortName>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(FlashCommandTest, PortsListsBothDirections) {
    EXPECT_EQ(Run({"ports"}), 0);
    EXPECT_EQ(out.str(), "in\t0\t" + kPort + "\nout\t0\t" + kPort + "\n");
}

// Both names match by their beginning ("busy" in any case); the error names the output port, and
// the log shows the generic open error.
TEST_F(FlashCommandTest, PortThatCannotBeOpenedFailsTheRunWithTheReason) {
    makeService = [](vx9kr::cli::DeviceStart) {
        return vx9kr::midi::ServiceChoice{std::make_unique<vx9kr::test::ListedPortsService>(
            std::vector<std::string>{"Busy In"}, std::vector<std::string>{"Busy Out"})};
    };
    EXPECT_EQ(Run({"erase-ad", "--in", "busy", "--out", "busy"}), 1);
    EXPECT_EQ(out.str(), "Start.\nMIDI port open error.\n");
    EXPECT_EQ(err.str(), "vx9kr-flash: Busy Out is in use.\n");
}

// A factory that returns a Failure ends even `ports` with status 1 and prints nothing on standard
// output.
TEST_F(FlashCommandTest, MissingMidiServiceFailsTheCommand) {
    makeService = [](vx9kr::cli::DeviceStart) {
        return vx9kr::midi::ServiceChoice{vx9kr::Failure{"No MIDI API works here."}};
    };
    EXPECT_EQ(Run({"ports"}), 1);
    EXPECT_EQ(err.str(), "vx9kr-flash: no MIDI service: No MIDI API works here.\n");
    EXPECT_EQ(out.str(), "");
}

// The service's problem is reported once per run, for listing and for opening ports alike, and not
// once per port.
TEST_F(FlashCommandTest, ServiceThatReachesNoPortSaysWhyOnceAndFails) {
    const std::string why =
        "No MIDI service could be reached: there is no ALSA sequencer, and no "
        "JACK server is running.";
    makeService = [&why](vx9kr::cli::DeviceStart) {
        auto service = std::make_unique<vx9kr::test::ListedPortsService>(
            std::vector<std::string>{}, std::vector<std::string>{});
        service->SetProblem(why);
        return vx9kr::midi::ServiceChoice{std::move(service)};
    };
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"ports"},
          std::vector<std::string>{"erase-ad", "--in", "x", "--out", "x"}}) {
        out.str("");
        err.str("");
        EXPECT_EQ(Run(command), 1) << command.front();
        EXPECT_EQ(err.str(), "vx9kr-flash: " + why + "\n") << command.front();
        EXPECT_EQ(out.str(), "") << command.front();
    }
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    std::string problem;
};

class FlashUsageTest : public FlashCommandTest, public testing::WithParamInterface<UsageCase> {};

// Each bad command line must give status 2, the problem on its own line, then the full usage text;
// nothing reaches standard output or the device.
TEST_P(FlashUsageTest, IsAUsageErrorThatTouchesNoDevice) {
    EXPECT_EQ(Run(GetParam().args), 2);
    const std::string text = err.str();
    EXPECT_TRUE(text.starts_with("vx9kr-flash: " + GetParam().problem + "\nusage: vx9kr-flash"))
        << text;
    EXPECT_NE(text.find("vx9kr-flash lcd --in NAME --out NAME --folder DIR [--mode 0|1|2]\n"),
              std::string::npos);
    EXPECT_EQ(out.str(), "");
    EXPECT_TRUE(device->Requests().empty());
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, FlashUsageTest,
    testing::Values(
        UsageCase{"Nothing", {}, "no command given"},
        UsageCase{"UnknownCommand", {"flash"}, "unknown command 'flash'"},
        UsageCase{"UnknownOption", {"-v"}, "unknown option '-v'"},
        UsageCase{"MissingFolder", {"lcd", "--in", "a", "--out", "b"}, "lcd needs --folder"},
        UsageCase{"ModeOutOfRange",
                  {"lcd", "--in", "a", "--out", "b", "--folder", "f", "--mode", "3"},
                  "--mode takes 0, 1 or 2, not '3'"},
        UsageCase{"ModeWithLeadingZero",
                  {"lcd", "--in", "a", "--out", "b", "--folder", "f", "--mode", "01"},
                  "--mode takes 0, 1 or 2, not '01'"},
        UsageCase{
            "ValueLeftOut", {"lcd", "--in", "--out", "b", "--folder", "f"}, "--in needs a value"},
        UsageCase{"LastValueLeftOut", {"erase-ad", "--in", "a", "--out"}, "--out needs a value"},
        UsageCase{"OptionOfAnotherCommand",
                  {"erase-ad", "--in", "a", "--out", "b", "--folder", "f"},
                  "erase-ad takes no option '--folder'"},
        UsageCase{"OptionTwice",
                  {"erase-ad", "--in", "a", "--in", "b", "--out", "c"},
                  "--in is given twice"},
        UsageCase{"StrayArgument", {"ports", "extra"}, "unexpected argument 'extra'"},
        UsageCase{"MissingImage", {"main", "--in", "a", "--out", "b"}, "main needs --file"},
        UsageCase{"ImageAsOperand",
                  {"main", "--in", "a", "--out", "b", "x.pgm"},
                  "unexpected argument 'x.pgm'"},
        UsageCase{"InfoWithoutFile", {"info"}, "info needs FILE.pgm"},
        UsageCase{"InfoOfTwoFiles", {"info", "a.pgm", "b.pgm"}, "unexpected argument 'b.pgm'"},
        UsageCase{"CheckWithoutFolder", {"check"}, "check needs DIR"},
        UsageCase{"CheckOfTwoFolders", {"check", "a", "b"}, "unexpected argument 'b'"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

// Help, even after a command name, prints the whole usage on standard output with status 0, and it
// mentions the VX9KR_MIDI variable.
TEST_F(FlashCommandTest, HelpAndVersionGoToStandardOutput) {
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_TRUE(out.str().starts_with("usage: vx9kr-flash ports\n")) << out.str();
    EXPECT_NE(out.str().find("VX9KR_MIDI"), std::string::npos);
    EXPECT_EQ(Run({"lcd", "--help"}), 0);
    EXPECT_TRUE(out.str().starts_with("usage: vx9kr-flash ports\n"));
    EXPECT_EQ(Run({"--version"}), 0);
    // VX9KR_VERSION is a string literal joined to the others at compile time.
    EXPECT_EQ(out.str(), "vx9kr-flash " VX9KR_VERSION "\n");
    EXPECT_EQ(err.str(), "");
}

}  // namespace
