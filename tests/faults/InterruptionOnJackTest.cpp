// Updates cut off as an operator cuts them off, with the programs as processes of their own and
// the virtual VX9KR on a JACK server of the test's own: vx9kr-flash killed in the middle of the
// data, or the device's ports gone. The device is then brought back as the guide says (switched
// off, and on again in the update's mode), the same update is done again from the start, and it
// completes with the kit's firmware in the device.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "harness/ChildProcess.h"
#include "harness/DeviceOnJack.h"
#include "harness/JackServer.h"
#include "harness/TempFolder.h"
#include "tests/support/KitFirmware.h"
#include "tests/support/RequireJackServer.h"

using namespace std::chrono_literals;

namespace vx9kr::test {
namespace {

enum class Way { LoaderKilled, PortsGone };

struct Case {
    const char* name;
    bool main;            // the Main CPU's load, else the LCD update
    std::size_t ordinal;  // the request (since switching on) as which the update is cut off
    Way way;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// Well inside the data of each update: the LCD update's first file, the Main CPU's first region.
constexpr std::size_t kLcdData = 12;
constexpr std::size_t kMainData = 40;

const Case kCases[] = {
    {"LcdLoaderKilled", false, kLcdData, Way::LoaderKilled},
    {"LcdPortsGone", false, kLcdData, Way::PortsGone},
    {"MainLoaderKilled", true, kMainData, Way::LoaderKilled},
    {"MainPortsGone", true, kMainData, Way::PortsGone},
};

class InterruptionOnJack : public testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        RequireJackServer(server_);
        if (IsSkipped() || HasFailure())
            return;
        for (const auto& [name, bytes] : sim::DemoLcdFiles(kKitLcdVersion))
            Write(folder_.Path() / "LCD" / name, bytes);
        Write(Image(), sim::DemoMainImageFile(kKitMainVersion));
    }

    static void Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::path Image() const { return folder_.Path() / "Main" / "vx9kr_v120.pgm"; }

    std::unique_ptr<ChildProcess> StartLoader(bool main) const {
        std::vector<std::string> command{
            VX9KR_FLASH_PROGRAM, main ? "main" : "lcd", "--in", "VX9KR:MIDI OUT", "--out",
            "VX9KR:MIDI IN"};
        if (main)
            command.insert(command.end(), {"--file", Image().string()});
        else
            command.insert(command.end(), {"--folder", (folder_.Path() / "LCD").string()});
        return std::make_unique<ChildProcess>(
            command, std::map<std::string, std::string>{{"VX9KR_MIDI", "jack"}});
    }

    sim::VirtualVx9krSetup Setup() const {
        sim::VirtualVx9krSetup setup;
        setup.stateFolder = folder_.Path() / "device";
        setup.speed = midi::WireSpeed::Instant();
        return setup;
    }

    JackServer server_;
    TempFolder folder_;
};

TEST_P(InterruptionOnJack, TheUpdateDoneAgainCompletes) {
    const Case& c = GetParam();
    const sim::DevicePower mode = c.main ? sim::DevicePower::Boot : sim::DevicePower::On;
    std::unique_ptr<ChildProcess> loader;
    std::mutex mutex;  // guards the loader's pointer and the cut against the device's thread
    std::future<void> cut;
    DeviceOnJack* devicePointer = nullptr;

    sim::DeviceState left;
    {
        DeviceOnJack device(
            Setup(), mode,
            [&](std::size_t ordinal) {
                if (ordinal != c.ordinal)
                    return true;
                // Not on the device's thread: closing ports waits for it.
                std::lock_guard lock(mutex);
                cut = std::async(std::launch::async, [&] {
                    std::lock_guard lock(mutex);
                    if (c.way == Way::LoaderKilled)
                        loader->Signal(SIGKILL);
                    else
                        devicePointer->ClosePorts();
                });
                return true;
            },
            nullptr);
        ASSERT_TRUE(device.Ready()) << device.Ready().Error();
        devicePointer = &device;
        {
            std::lock_guard lock(mutex);
            loader = StartLoader(c.main);
        }
        ASSERT_TRUE(loader->WaitForEnd(120s)) << loader->Output();
        std::future<void> struck;
        {
            std::lock_guard lock(mutex);
            struck = std::move(cut);
        }
        ASSERT_TRUE(struck.valid()) << "the update never reached request " << c.ordinal << "\n"
                                    << loader->Output();
        struck.wait();
        EXPECT_NE(loader->ExitStatus(), 0) << "the cut-off update said it completed\n"
                                           << loader->Output();
        // As the guide has it: the device switched off, its cable back, switched on again.
        const Result<void> switchedOff = device.SetPower(sim::DevicePower::Off);
        ASSERT_TRUE(switchedOff) << switchedOff.Error();
        left = device.State();
    }
    if (c.main)
        EXPECT_NE(MainRegionsNotInstalled(left), "") << "the cut came too late to tell";
    else
        EXPECT_NE(left.lcdFiles, KitLcdFilesAsInstalled()) << "the cut came too late to tell";

    DeviceOnJack device(Setup(), mode, nullptr, nullptr, left);
    ASSERT_TRUE(device.Ready()) << device.Ready().Error();
    loader = StartLoader(c.main);
    ASSERT_TRUE(loader->WaitForEnd(120s)) << loader->Output();
    EXPECT_EQ(loader->ExitStatus(), 0) << loader->Output();
    const sim::DeviceState state = device.State();
    if (c.main)
        EXPECT_EQ(MainRegionsNotInstalled(state), "");
    else
        EXPECT_EQ(state.lcdFiles, KitLcdFilesAsInstalled());
}

INSTANTIATE_TEST_SUITE_P(Ways, InterruptionOnJack, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace vx9kr::test
