/*
 * Runs vx9kr-flash's check, info and --help commands in this process against a Data folder built
 * for each test in a temporary folder, and compares the exit status with what reached the out and
 * err streams. The fixture writes two LCD files and a Main CPU image, then a SHA256SUMS whose
 * digests come from those same files, so everything matches until a case's change function
 * rewrites a file, removes one or replaces a list. Expected texts write DIR and LIST, which Placed
 * swaps for the paths the program prints. The device opener only records being called, and the
 * check and info tests require that it never was.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/FlashCommand.h"
#include "harness/TempFolder.h"
#include "platform/Paths.h"
#include "platform/Sha256.h"
#include "platform/VirtualClock.h"
#include "tests/coreflash/PgmBuilder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// vx9kr-flash check and info in this process on a kit's Data folder: two LCD files and a Main CPU
// image, each listed in Data/SHA256SUMS as sha256sum lists them. Neither command needs a device.
class ChecksumCommandTest : public testing::Test {
  public:
    ChecksumCommandTest() {
        fs::create_directories(data / "LCD");
        fs::create_directories(data / "Main");
        Put("LCD/one.bin", {1, 2, 3});
        Put("LCD/two.bin", Bytes(300, 0x5A));
        PgmBuilder image;
        image.pages = {{0, PgmBuilder::Page(1)}, {3, PgmBuilder::Page(4)}};
        Put("Main/image.pgm", image.Build());
        // Line hashes each file as just written, so the list starts out matching all three.
        WriteList(data, Line("LCD/one.bin") + Line("LCD/two.bin") + Line("Main/image.pgm"));
    }

    // Clears both streams first so each call's output is judged on its own.
    int Run(const std::vector<std::string>& args) {
        out.str("");
        err.str("");
        vx9kr::cli::FlashEnvironment env{openService, clock, out, err, false};
        return vx9kr::cli::RunFlashCommand(args, env);
    }
    // Truncates, so a later Put replaces the contents, as OneDiffers does with 300 bytes of 0x5B
    // against the listed 0x5A.
    void Put(const std::string& name, const Bytes& bytes) {
        std::ofstream file(data / name, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // The list's line for the file `name` under Data, listed as `listed`.
    std::string Line(const std::string& name, const std::string& listed = {}) const {
        // Hashes the file's bytes as they are now. The line is the hex digest, two spaces and the
        // name, sha256sum's text form. listed lets the file appear relative to another folder
        // ("image.pgm" under Main) or under another file's name.
        std::ifstream file(data / name, std::ios::binary);
        const Bytes bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        return vx9kr::DigestToHex(vx9kr::Sha256Of(bytes)) + "  " +
               (listed.empty() ? name : listed) + "\n";
    }
    // Static so the cases' change functions can write a list into any folder. trunc replaces any
    // earlier list.
    static void WriteList(const fs::path& folder, const std::string& text) {
        std::ofstream(folder / "SHA256SUMS", std::ios::binary | std::ios::trunc) << text;
    }

    vx9kr::test::TempFolder temp;
    // Declared after temp, so temp exists when this path is built from it.
    const fs::path data = temp.Path() / "Data";
    vx9kr::VirtualClock clock;
    bool serviceOpened = false;
    // Always fails and sets serviceOpened. Since check and info need no device, tests assert it
    // stays false.
    std::function<vx9kr::midi::ServiceChoice(vx9kr::cli::DeviceStart)> openService =
        [this](vx9kr::cli::DeviceStart) {
            serviceOpened = true;
            return vx9kr::midi::ServiceChoice{vx9kr::Failure{"no service in this test"}};
        };
    std::ostringstream out;
    std::ostringstream err;
};

// In `text`, DIR stands for the folder checked and LIST for its SHA256SUMS, as the program
// names them.
std::string Placed(std::string text, const std::string& folder) {
    // Forms the list's path through PathFromText and PathToText as the program does. Only the
    // first DIR and the first LIST are replaced.
    const std::string list = vx9kr::PathToText(vx9kr::PathFromText(folder) / "SHA256SUMS");
    for (const auto& [mark, value] : {std::pair{"DIR", folder}, std::pair{"LIST", list}}) {
        if (const std::size_t at = text.find(mark); at != std::string::npos)
            text.replace(at, std::string(mark).size(), value);
    }
    return text;
}

struct CheckCase {
    const char* name;
    std::function<void(ChecksumCommandTest&)> change;
    const char* folder;  // under the test's folder
    int status;
    const char* out;
    const char* err;  // after "vx9kr-flash: "; empty when nothing is said there
};

class CheckTest : public ChecksumCommandTest, public testing::WithParamInterface<CheckCase> {};

// A non-empty err expectation gets the program's prefix and its marks placed. An empty one means
// nothing may reach err.
TEST_P(CheckTest, SaysOfEachListedFileWhetherItMatches) {
    GetParam().change(*this);
    const std::string folder = (temp.Path() / GetParam().folder).string();
    EXPECT_EQ(Run({"check", folder}), GetParam().status);
    EXPECT_EQ(out.str(), GetParam().out);
    const std::string said =
        *GetParam().err ? "vx9kr-flash: " + Placed(GetParam().err, folder) : "";
    EXPECT_EQ(err.str(), said);
    EXPECT_FALSE(serviceOpened);
}

// Any differing, missing or unreadable file, a malformed line or a missing list gives status 1. A
// list naming only the image ignores the LCD files beside it. OnlyTheFolderAbove shows that check
// looks in Data/LCD alone, not in Data where the list lies.
INSTANTIATE_TEST_SUITE_P(
    Lists, CheckTest,
    testing::Values(
        CheckCase{"AllMatch", [](ChecksumCommandTest&) {}, "Data", 0,
                  "LCD/one.bin: matches\nLCD/two.bin: matches\nMain/image.pgm: matches\n"
                  "3 of 3 listed files match.\n",
                  ""},
        CheckCase{"OneDiffers",
                  [](ChecksumCommandTest& kit) { kit.Put("LCD/two.bin", Bytes(300, 0x5B)); },
                  "Data", 1,
                  "LCD/one.bin: matches\nLCD/two.bin: differs\nMain/image.pgm: matches\n"
                  "2 of 3 listed files match.\n",
                  ""},
        CheckCase{"OneMissing",
                  [](ChecksumCommandTest& kit) { fs::remove(kit.data / "LCD/one.bin"); }, "Data", 1,
                  "LCD/one.bin: missing\nLCD/two.bin: matches\nMain/image.pgm: matches\n"
                  "2 of 3 listed files match.\n",
                  ""},
        CheckCase{"FolderInPlaceOfAFile",
                  [](ChecksumCommandTest& kit) {
                      fs::remove(kit.data / "LCD/one.bin");
                      // A directory under the file's name is reported unreadable, apart from
                      // missing.
                      fs::create_directory(kit.data / "LCD/one.bin");
                  },
                  "Data", 1,
                  "LCD/one.bin: unreadable\nLCD/two.bin: matches\nMain/image.pgm: matches\n"
                  "2 of 3 listed files match.\n",
                  ""},
        CheckCase{"FilesBesideTheListThatItDoesNotName",
                  [](ChecksumCommandTest& kit) {
                      ChecksumCommandTest::WriteList(kit.data, kit.Line("Main/image.pgm"));
                  },
                  "Data", 0, "Main/image.pgm: matches\n1 of 1 listed files match.\n", ""},
        CheckCase{"MalformedLine",
                  [](ChecksumCommandTest& kit) {
                      ChecksumCommandTest::WriteList(kit.data, kit.Line("LCD/one.bin") +
                                                                   "LCD/two.bin is fine\n" +
                                                                   kit.Line("Main/image.pgm"));
                  },
                  "Data", 1, "", "'LIST' line 2 unreadable.\n"},
        CheckCase{"NoList", [](ChecksumCommandTest& kit) { fs::remove(kit.data / "SHA256SUMS"); },
                  "Data", 1, "", "no SHA256SUMS in DIR\n"},
        CheckCase{"OnlyTheFolderAboveHasOne", [](ChecksumCommandTest&) {}, "Data/LCD", 1, "",
                  "no SHA256SUMS in DIR\n"}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

struct InfoCase {
    const char* name;
    std::function<void(ChecksumCommandTest&)> change;
    const char* line;  // what info says after "SHA256SUMS:"; LIST as in Placed, for Data
};

class InfoListTest : public ChecksumCommandTest, public testing::WithParamInterface<InfoCase> {};

// info exits 0 whatever the list says, even when the image differs or the list is unreadable. Only
// the closing SHA256SUMS line changes.
TEST_P(InfoListTest, SaysWhetherTheImageMatchesTheListThatCoversItsFolder) {
    GetParam().change(*this);
    EXPECT_EQ(Run({"info", (data / "Main/image.pgm").string()}), 0);
    const std::string text = out.str();
    EXPECT_TRUE(text.starts_with("model name:       VX9KR\n")) << text;
    const std::string line = "\nSHA256SUMS:       " + Placed(GetParam().line, data.string()) + "\n";
    EXPECT_TRUE(text.ends_with(line)) << text;
    EXPECT_EQ(err.str(), "");
    EXPECT_FALSE(serviceOpened);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, InfoListTest,
    testing::Values(InfoCase{"FolderAbovesListMatches", [](ChecksumCommandTest&) {}, "matches"},
                    InfoCase{"OwnFolderListMatches",
                             [](ChecksumCommandTest& kit) {
                                 // The only list now lies in Main, naming the image relative to
                                 // that folder.
                                 fs::remove(kit.data / "SHA256SUMS");
                                 ChecksumCommandTest::WriteList(
                                     kit.data / "Main", kit.Line("Main/image.pgm", "image.pgm"));
                             },
                             "matches"},
                    InfoCase{"OwnFolderListComesBeforeTheOneAbove",
                             [](ChecksumCommandTest& kit) {
                                 // Data's list still names the image and matches, yet the answer
                                 // is "not listed". The list in the image's own folder is used,
                                 // with no fallback to the folder above.
                                 ChecksumCommandTest::WriteList(kit.data / "Main",
                                                                kit.Line("LCD/one.bin", "one.bin"));
                             },
                             "not listed"},
                    InfoCase{"Differs",
                             [](ChecksumCommandTest& kit) {
                                 // one.bin's digest listed under the image's name, so the image
                                 // differs.
                                 ChecksumCommandTest::WriteList(
                                     kit.data, kit.Line("LCD/one.bin", "Main/image.pgm"));
                             },
                             "differs"},
                    InfoCase{"NotListed",
                             [](ChecksumCommandTest& kit) {
                                 ChecksumCommandTest::WriteList(kit.data, kit.Line("LCD/one.bin"));
                             },
                             "not listed"},
                    InfoCase{"NoList",
                             [](ChecksumCommandTest& kit) { fs::remove(kit.data / "SHA256SUMS"); },
                             "none covers its folder"},
                    InfoCase{"ListUnreadable",
                             [](ChecksumCommandTest& kit) {
                                 // A line without a digest and two spaces, reported by its line
                                 // number.
                                 ChecksumCommandTest::WriteList(kit.data,
                                                                "firmware checked by hand\n");
                             },
                             "'LIST' line 1 unreadable."}),
    [](const testing::TestParamInfo<InfoCase>& info) { return std::string(info.param.name); });

// The help must show check's usage, its description and the lookup of a SHA256SUMS in a file's
// folder or the folder above.
TEST_F(ChecksumCommandTest, HelpNamesCheckAndWhatTheListsDo) {
    EXPECT_EQ(Run({"--help"}), 0);
    const std::string text = out.str();
    EXPECT_NE(text.find("\n       vx9kr-flash check DIR\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n  check       checks each file that DIR's SHA256SUMS lists against its "
                        "digest\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("the SHA256SUMS in its folder or the folder above"), std::string::npos)
        << text;
}

}  // namespace
