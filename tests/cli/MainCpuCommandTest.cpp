/*
 * Runs vx9kr-flash main and info in this process. For main, the command runs against a simulated
 * main CPU in virtual time. makeService records which DeviceStart the command asked for and builds
 * a fresh MainCpuModel from `behaviour`, so after a run `started` and `device` describe that run.
 * info never calls makeService, and a test checks that `started` stays empty. The tests check the
 * exit status, the status texts on standard output, the summary on standard error, and the memory
 * the simulated CPU ends up holding.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/FlashCommand.h"
#include "coreflash/engine/FirmwareImage.h"
#include "coreflash/engine/StatusTextReporter.h"
#include "harness/TempFolder.h"
#include "platform/VirtualClock.h"
#include "platform/midi/simulator/SimulatorService.h"
#include "sim/SimulatedVx9kr.h"
#include "sim/main/MainCpuModel.h"
#include "tests/coreflash/PgmBuilder.h"

namespace {

using vx9kr::cli::DeviceStart;

const std::string kPort = vx9kr::midi::SimulatorService::kPortName;

// Two regions of one block each; page 1 absent.
PgmBuilder SmallImage() {
    PgmBuilder pgm;
    // info reports this image as 12388 bytes (0x3064), with 2 of its 3 pages present.
    pgm.blockSize = 0x1000;
    pgm.imageSize = 3 * 4096 + 100;
    pgm.region1Address = 0;
    pgm.region1Size = 0x1000;
    pgm.region2Address = 0x1000;
    pgm.region2Size = 0x2000;
    pgm.pages = {{0, PgmBuilder::Page(1)}, {2, PgmBuilder::Page(3)}};
    return pgm;
}

// vx9kr-flash main and info in this process, against the simulated boot loader in virtual time.
class MainCpuCommandTest : public testing::Test {
  public:
    // Clears both streams so each run's output stands alone; `terminal` chooses between a plain
    // line for each text and a progress bar.
    int Run(const std::vector<std::string>& args) {
        out.str("");
        err.str("");
        vx9kr::cli::FlashEnvironment env{makeService, clock, out, err, terminal};
        return vx9kr::cli::RunFlashCommand(args, env);
    }
    std::vector<std::string> MainArgs(const std::string& file) const {
        // --in gives "vx9kr" rather than the full port name, and the successful tests show the
        // simulator's input is still found by it.
        return {"main", "--in", "vx9kr", "--out", kPort, "--file", file};
    }
    std::string Write(const PgmBuilder& pgm) {
        return folder.Write("main.pgm", pgm.Build()).string();
    }

    vx9kr::VirtualClock clock;
    vx9kr::sim::MainCpuBehaviour behaviour;
    std::shared_ptr<vx9kr::sim::MainCpuModel> device;
    // Stays empty unless the command asks for a device, which is how info is shown to need none.
    std::optional<DeviceStart> started;
    std::function<vx9kr::midi::ServiceChoice(DeviceStart)> makeService = [this](DeviceStart start) {
        started = start;
        device = std::make_shared<vx9kr::sim::MainCpuModel>(behaviour);
        return vx9kr::midi::ServiceChoice{
            std::make_unique<vx9kr::midi::SimulatorService>(clock, device)};
    };
    std::ostringstream out;
    std::ostringstream err;
    bool terminal = false;
    vx9kr::test::TempFolder folder;
};

// Region 1 holds one block and region 2 holds two, which gives the loading texts below. In memory,
// page 0 sits at 0, the absent page 1 reads as 0xFF throughout 4096..8191, and page 2 sits from
// 8192.
TEST_F(MainCpuCommandTest, MainLoadsTheImageAndPrintsEachStatusText) {
    const PgmBuilder pgm = SmallImage();
    EXPECT_EQ(Run(MainArgs(Write(pgm))), 0);
    // main must ask for the device as started in boot mode.
    EXPECT_EQ(started, DeviceStart::BootMode);
    EXPECT_EQ(
        out.str(),
        "File reading....\nDevice open....\nCopying....\nLoading.... (  0%)\n"
        "Loading.... (  0%)\nLoading.... ( "
        "50%)\nUninstalling....\nInstalling....\nVerifying....\nComplete! Please, restart.\n");
    EXPECT_EQ(err.str(), "");
    const auto memory = device->Memory();
    const auto page0 = PgmBuilder::Page(1), page2 = PgmBuilder::Page(3);
    EXPECT_TRUE(std::equal(page0.begin(), page0.end(), memory.begin()));
    EXPECT_TRUE(std::all_of(memory.begin() + 4096, memory.begin() + 8192,
                            [](std::uint8_t b) { return b == 0xFF; }));
    EXPECT_TRUE(std::equal(page2.begin(), page2.end(), memory.begin() + 8192));
}

// With all three blocks in region 1, the loading texts read 0%, 33% and 66%. The bar rounds down:
// 33% fills 6 cells and 66% fills 13.
TEST_F(MainCpuCommandTest, OnATerminalTheLoadingTextsShareALineWithABar) {
    PgmBuilder pgm = SmallImage();
    pgm.region1Size = 0x3000;
    pgm.region2Size = 0;
    terminal = true;
    EXPECT_EQ(Run(MainArgs(Write(pgm))), 0);
    EXPECT_NE(out.str().find("Copying....\n"
                             "\r[--------------------] Loading.... (  0%)"
                             "\r[######--------------] Loading.... ( 33%)"
                             "\r[#############-------] Loading.... ( 66%)\n"
                             "Uninstalling....\n"),
              std::string::npos)
        << out.str();
}

// The exit status and the summary come from the run's outcome; standard output shows the status
// line's texts as they came.
struct MainFailureCase {
    const char* name;
    // Takes the fixture, so a case can write its file into that test's own folder.
    std::function<std::string(MainCpuCommandTest&)> file;  // the --file argument
    const char* out;
    const char* summary;
};

// Lets googletest print a case by its name rather than by its raw bytes.
void PrintTo(const MainFailureCase& c, std::ostream* out) {
    *out << c.name;
}

class MainFailure : public MainCpuCommandTest,
                    public testing::WithParamInterface<MainFailureCase> {};

// Standard output keeps the texts as far as the run got; standard error gives the summary after a
// fixed prefix.
TEST_P(MainFailure, ExitsWith1AndSaysWhichStepOnStandardError) {
    EXPECT_EQ(Run(MainArgs(GetParam().file(*this))), 1);
    EXPECT_EQ(out.str(), GetParam().out);
    EXPECT_EQ(err.str(),
              std::string("vx9kr-flash: Main CPU update failed: ") + GetParam().summary + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Steps, MainFailure,
    testing::Values(
        MainFailureCase{"other_model",
                        [](MainCpuCommandTest& test) {
                            PgmBuilder pgm = SmallImage();
                            pgm.modelName = "VX9KR-B";
                            return test.Write(pgm);
                        },
                        "File reading....\nDevice open....\nCompare model name error!!\n",
                        "Compare model name error!!"},
        MainFailureCase{
            "no_file",
            [](MainCpuCommandTest& test) { return (test.folder.Path() / "none.pgm").string(); },
            "File reading....\nFile not found!!\n", "File not found!!"},
        MainFailureCase{"too_short",
                        [](MainCpuCommandTest& test) {
                            // Three bytes cannot hold a header, so the file is rejected as badly
                            // formed before any device is opened.
                            return test.folder.Write("short.pgm", {1, 2, 3}).string();
                        },
                        "File reading....\nFile format error!!\n", "File format error!!"}),
    [](const testing::TestParamInfo<MainFailureCase>& info) { return info.param.name; });

TEST_F(MainCpuCommandTest, MainSaysWhatTheListSaysOfARefusedImage) {
    const std::string file = Write(SmallImage());
    // A SHA256SUMS listing main.pgm next to the image makes main check the file against it. Here
    // the check refuses the image.
    const std::string list = std::string(64, '0') + "  main.pgm\n";
    folder.Write("SHA256SUMS", {list.begin(), list.end()});
    EXPECT_EQ(Run(MainArgs(file)), 1);
    EXPECT_EQ(out.str(), "File reading....\nFile check error!!\n");
    EXPECT_EQ(err.str(),
              "vx9kr-flash: Main CPU update failed: File check error!!\n"
              "vx9kr-flash: 'main.pgm' does not match SHA256SUMS.\n");
    // The refusal comes before any request reaches the device.
    EXPECT_TRUE(device->Requests().empty());
}

TEST_F(MainCpuCommandTest, MainWithoutAMatchingPortSendsNothing) {
    EXPECT_EQ(Run({"main", "--in", "nowhere", "--out", kPort, "--file", Write(SmallImage())}), 1);
    // The error names the unmatched input and lists the inputs there are.
    EXPECT_EQ(err.str(), "vx9kr-flash: no MIDI input matches 'nowhere'; inputs: '" + kPort + "'\n");
    EXPECT_TRUE(device->Requests().empty());
}

// What an operator gets with VX9KR_MIDI=simulator: the image that the build makes, loaded into
// the device as it starts in boot mode, behind its cable.
TEST_F(MainCpuCommandTest, TheDemonstrationImageLoadsIntoTheDeviceStartedInBootMode) {
    // Swaps in the setup the operator gets, passing its speed to the service as well.
    makeService = [this](DeviceStart start) {
        started = start;
        const vx9kr::midi::SimulatorSetup setup = vx9kr::sim::SimulatedVx9krInBootMode();
        // The cast gives null if the setup's device is not a MainCpuModel; the ASSERT_TRUE below
        // guards against that before memory is read.
        device = std::dynamic_pointer_cast<vx9kr::sim::MainCpuModel>(setup.makeDevice());
        return vx9kr::midi::ServiceChoice{
            std::make_unique<vx9kr::midi::SimulatorService>(clock, device, setup.speed)};
    };
    EXPECT_EQ(Run(MainArgs(VX9KR_DEMO_MAIN_IMAGE)), 0) << err.str();
    EXPECT_TRUE(out.str().ends_with("Complete! Please, restart.\n"));

    // The image is read again with a reporter that prints nothing. Each region's bytes are then
    // compared with memory at the same address.
    CFirmwareImage image;
    CStatusTextReporter quiet;
    ASSERT_TRUE(image.ReadImageFile(VX9KR_DEMO_MAIN_IMAGE, quiet));
    ASSERT_TRUE(device);
    const auto memory = device->Memory();
    const auto& bytes = image.Image();
    ASSERT_GE(memory.size(), bytes.size());
    for (const auto& [address, size] : {std::pair{image.Region1Address(), image.Region1Size()},
                                        std::pair{image.Region2Address(), image.Region2Size()}}) {
        // A region must not be empty, or comparing it would prove nothing.
        EXPECT_GT(size, 0u);
        EXPECT_TRUE(std::equal(bytes.begin() + address, bytes.begin() + address + size,
                               memory.begin() + address));
    }
}

TEST_F(MainCpuCommandTest, InfoShowsWhatTheImageHoldsWithoutAnyDevice) {
    EXPECT_EQ(Run({"info", Write(SmallImage())}), 0);
    // Region 2: page 1 absent (0x1000 bytes of FF) and page 2.
    std::uint32_t sum2 = 0x1000 * 0xFF;
    for (std::uint8_t b : PgmBuilder::Page(3))
        sum2 += b;
    std::uint32_t sum1 = 0;
    for (std::uint8_t b : PgmBuilder::Page(1))
        sum1 += b;
    // Each of the two lines is 25 characters, and masking to 0xFFFF keeps %04X at four digits, so
    // 50 characters and the terminator fit.
    char sums[64];
    std::snprintf(sums, sizeof sums, "region 1 sum:     0x%04X\nregion 2 sum:     0x%04X\n",
                  sum1 & 0xFFFF, sum2 & 0xFFFF);
    EXPECT_EQ(out.str(), std::string("model name:       VX9KR\n"
                                     "version:          V1.20\n"
                                     "device selector:  0x12\n"
                                     "block size:       0x1000 (4096 bytes)\n"
                                     "image size:       0x3064 (12388 bytes)\n"
                                     "region 1:         0x00000000..0x00000FFF (4096 bytes)\n"
                                     "region 2:         0x00001000..0x00002FFF (8192 bytes)\n"
                                     "present pages:    2 of 3\n") +
                             sums + "SHA256SUMS:       none covers its folder\n");
    EXPECT_EQ(err.str(), "");
    // info reads only the file and never asks for a device.
    EXPECT_FALSE(started.has_value());
}

TEST_F(MainCpuCommandTest, InfoShowsAnAbsentRegionAsNone) {
    PgmBuilder pgm = SmallImage();
    // An absent region's address is never used, so it may lie anywhere.
    pgm.region2Address = 0x7FFFFFF0;
    pgm.region2Size = 0;
    EXPECT_EQ(Run({"info", Write(pgm)}), 0);
    // An empty region is shown as none, and its sum is zero.
    EXPECT_NE(out.str().find("region 2:         none\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("region 2 sum:     0x0000\n"), std::string::npos) << out.str();
}

TEST_F(MainCpuCommandTest, InfoOfARejectedFileExitsWith1AndItsText) {
    PgmBuilder pgm = SmallImage();
    // A block size of zero is rejected as a format error.
    pgm.blockSize = 0;
    const std::string file = Write(pgm);
    EXPECT_EQ(Run({"info", file}), 1);
    EXPECT_EQ(out.str(), "");
    // Nothing reaches standard output; the error names the file, then the reason.
    EXPECT_EQ(err.str(), "vx9kr-flash: " + file + ": File format error!!\n");

    // A missing file gives its own reason, again after its path.
    EXPECT_EQ(Run({"info", folder.Text() + "/missing.pgm"}), 1);
    EXPECT_EQ(err.str(), "vx9kr-flash: " + folder.Text() + "/missing.pgm: File not found!!\n");
}

}  // namespace
