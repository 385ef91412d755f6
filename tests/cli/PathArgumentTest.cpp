/*
 * Runs the flash command's main, info and lcd subcommands against simulated devices, each with a
 * file or folder typed in one of six ways, and checks that the named file reached the device or
 * the report. Each case creates its folders below a temporary folder that is made current for the
 * test and writes the files the command needs there. The typed text comes from the case; absolute
 * cases put the temporary folder's own path in front of it. The fixture's service factory creates
 * a main or LCD CPU model, depending on how the command starts the device, and keeps it so the
 * test can inspect what the device received.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "cli/FlashCommand.h"
#include "harness/TempFolder.h"
#include "platform/VirtualClock.h"
#include "platform/midi/simulator/SimulatorService.h"
#include "sim/lcd/LcdCpuModel.h"
#include "sim/main/MainCpuModel.h"
#include "tests/coreflash/PgmBuilder.h"

// Every option and operand of vx9kr-flash that names a file or folder reads it the same way: UTF-8
// text, with '\\' and '/' both separating folders, relative to the current folder or absolute.

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

const std::string kPort = vx9kr::midi::SimulatorService::kPortName;

// The path of UTF-8 text, made here without the kit's own reading of it.
fs::path Utf8Path(const std::string& text) {
    // A path built from char8_t text is read as UTF-8 by the standard library, while one built
    // from a std::string is read in the platform's narrow encoding, which on Windows need not be
    // UTF-8.
    return fs::path(std::u8string(text.begin(), text.end()));
}

void WriteFile(const fs::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The folder that the test creates, and how an operator types it.
struct PathCase {
    const char* name;
    std::vector<std::string> folders;  // below the test's folder, UTF-8
    std::string typed;                 // relative to the current folder, unless `absolute`
    bool absolute = false;
};

// Lets GoogleTest print the case in failure messages as its typed text, with a note for absolute
// cases.
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << '"' << c.typed << '"' << (c.absolute ? " below the test's folder" : "");
}

enum class Command { Main, Info, Lcd };
// Indexed by the enum's value, so its order must follow the order of Command.
const char* const kCommandNames[] = {"Main", "Info", "Lcd"};

void PrintTo(Command command, std::ostream* os) {
    *os << kCommandNames[static_cast<int>(command)];
}

// The test's folder is the current folder while a case runs.
class CurrentFolder {
  public:
    // Remembers the folder that was current and switches to the given one; fs::current_path throws
    // if the switch fails, so no case runs in the wrong folder.
    explicit CurrentFolder(const fs::path& folder) : before_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~CurrentFolder() {
        std::error_code ignored;
        // The overload that takes an error code cannot throw, which a destructor needs; a failed
        // restore is dropped.
        fs::current_path(before_, ignored);
    }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

  private:
    fs::path before_;
};

class PathArgumentTest : public testing::TestWithParam<std::tuple<Command, PathCase>> {
  protected:
    int Run(const std::vector<std::string>& args) {
        vx9kr::cli::FlashEnvironment env{makeService, clock, out, err, false};
        return vx9kr::cli::RunFlashCommand(args, env);
    }

    // The case's folder on disk, and what the operator types for it.
    fs::path MakeFolder(const PathCase& c) {
        fs::path made = temp.Path();
        for (const std::string& folder : c.folders)
            made /= Utf8Path(folder);
        fs::create_directories(made);
        return made;
    }
    std::string Typed(const PathCase& c) const {
        if (!c.absolute)
            return c.typed;
        // The root's UTF-8 bytes are copied one by one into a std::string, the form in which the
        // command receives its arguments. For AbsoluteNonAscii the result is the root, one
        // backslash, then 'Data\\Fïrmwäre €\\'.
        const std::u8string root = temp.Path().u8string();
        return std::string(root.begin(), root.end()) + "\\" + c.typed;
    }

    static void WriteUpdateSet(const fs::path& folder) {
        // 100 bytes of 5 whose first four become the literal; it is written as hq200200.pgm beside
        // four other files, so the LCD run finds five.
        Bytes firmware(100, 5);
        std::copy_n("TB3K", 4, firmware.begin());
        WriteFile(folder / "qrx41m.bin", Bytes(100, 1));
        WriteFile(folder / "kt4w0200.bin", Bytes(100, 2));
        WriteFile(folder / "pix70200.bin", Bytes(100, 3));
        WriteFile(folder / "fxt60200.bin", Bytes(100, 4));
        WriteFile(folder / "hq200200.pgm", firmware);
    }

    static PgmBuilder Image() {
        PgmBuilder pgm;
        // One block per page, an image of two pages and regions of one page each, with both pages
        // present, so the Main case can compare all 0x2000 bytes of device memory with the image.
        pgm.blockSize = 0x1000;
        pgm.imageSize = 2 * 4096;
        pgm.region1Size = 0x1000;
        pgm.region2Address = 0x1000;
        pgm.region2Size = 0x1000;
        pgm.pages = {{0, PgmBuilder::Page(1)}, {1, PgmBuilder::Page(2)}};
        return pgm;
    }

    vx9kr::test::TempFolder temp;
    // Declared after temp, so it is built once the folder exists and destroyed first; the folder
    // is then no longer current when temp removes it.
    CurrentFolder current{temp.Path()};
    vx9kr::VirtualClock clock;
    std::shared_ptr<vx9kr::sim::LcdCpuModel> lcd;
    std::shared_ptr<vx9kr::sim::MainCpuModel> main;
    std::function<vx9kr::midi::ServiceChoice(vx9kr::cli::DeviceStart)> makeService =
        [this](vx9kr::cli::DeviceStart start) {
            std::shared_ptr<vx9kr::midi::DeviceModel> device;
            // Boot mode gets a main CPU model and any other start an LCD one. The model is also
            // kept in main or lcd, so the test can tell which device the command asked for and
            // read what it received.
            if (start == vx9kr::cli::DeviceStart::BootMode)
                device = main = std::make_shared<vx9kr::sim::MainCpuModel>();
            else
                device = lcd = std::make_shared<vx9kr::sim::LcdCpuModel>();
            return vx9kr::midi::ServiceChoice{
                std::make_unique<vx9kr::midi::SimulatorService>(clock, device)};
        };
    std::ostringstream out;
    std::ostringstream err;
};

TEST_P(PathArgumentTest, NamesTheFileOrFolderThatWasTyped) {
    const auto& [command, c] = GetParam();
    const fs::path folder = MakeFolder(c);
    const std::string typed = Typed(c);
    switch (command) {
        case Command::Main: {
            const PgmBuilder pgm = Image();
            // Every typed text ends in a separator, so the file name is appended straight to it.
            WriteFile(folder / "x.pgm", pgm.Build());
            EXPECT_EQ(Run({"main", "--in", kPort, "--out", kPort, "--file", typed + "x.pgm"}), 0)
                << err.str();
            ASSERT_TRUE(main);
            const Bytes memory = main->Memory();
            ASSERT_GE(memory.size(), 0x2000u);
            EXPECT_EQ(Bytes(memory.begin(), memory.begin() + 0x2000), pgm.ImageAt(0, 0x2000));
            break;
        }
        case Command::Info:
            WriteFile(folder / "x.pgm", Image().Build());
            EXPECT_EQ(Run({"info", typed + "x.pgm"}), 0) << err.str();
            // rfind from position 0 can only find the text at the start, so this checks that the
            // output begins with the model name and version lines.
            EXPECT_EQ(out.str().rfind("model name:       VX9KR\nversion:          V1.20\n", 0), 0u)
                << out.str();
            break;
        case Command::Lcd:
            WriteUpdateSet(folder);
            EXPECT_EQ(Run({"lcd", "--in", kPort, "--out", kPort, "--folder", typed}), 0)
                << err.str();
            ASSERT_TRUE(lcd);
            // All five files written by WriteUpdateSet must have reached the LCD model.
            EXPECT_EQ(lcd->Files().size(), 5u);
            EXPECT_TRUE(out.str().ends_with("Complete!\n")) << out.str();
            break;
    }
    // Every command must succeed without writing anything to the error stream.
    EXPECT_EQ(err.str(), "");
}

std::string CaseName(const testing::TestParamInfo<std::tuple<Command, PathCase>>& info) {
    // Joins the command and case names, so Main and Backslashes give MainBackslashes, which
    // GoogleTest uses as the test's name.
    return std::string(kCommandNames[static_cast<int>(std::get<0>(info.param))]) +
           std::get<1>(info.param).name;
}

// Combine yields every pair of the three commands and six cases: eighteen tests in all.
INSTANTIATE_TEST_SUITE_P(
    Typed, PathArgumentTest,
    testing::Combine(
        testing::Values(Command::Main, Command::Info, Command::Lcd),
        testing::Values(
            PathCase{"Backslashes", {"Data", "Main"}, "Data\\Main\\"},
            PathCase{"Slashes", {"Data", "Main"}, "Data/Main/"},
            PathCase{"BothSeparators", {"Data", "Main"}, "Data/Main\\"},
            PathCase{"NonAscii", {"Fïrmwäre €"}, "Fïrmwäre €\\"},
            PathCase{"NonAsciiBelowBackslash", {"Data", "Fïrmwäre €"}, "Data\\Fïrmwäre €/"},
            PathCase{"AbsoluteNonAscii", {"Data", "Fïrmwäre €"}, "Data\\Fïrmwäre €\\", true})),
    CaseName);

}  // namespace
