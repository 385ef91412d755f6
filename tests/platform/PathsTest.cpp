/*
 * Checks the path helpers on text written with either separator. PathFromText and PathToText
 * convert between text and std::filesystem paths, and the text helpers split off names and
 * extensions or add and strip trailing separators on the string alone. MakeAbsolute resolves a
 * relative name in the current folder first and then beside the program. The MakeAbsoluteTest
 * fixture builds a canonical temporary root holding a work folder and a program folder whose name
 * has blanks. It makes the work folder current in SetUp and restores the earlier one in TearDown.
 * Expected text is built with kSep so that each case holds on any platform.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "harness/TempFolder.h"
#include "platform/Paths.h"

namespace vx9kr {
namespace {

namespace fs = std::filesystem;

// The platform's preferred separator as a one-character string: a backslash on Windows, a slash
// elsewhere. Expected values append it wherever a helper adds a separator of its own rather than
// keeping one from its input.
const std::string kSep(1, static_cast<char>(fs::path::preferred_separator));

// One input and its expected output. The loops below stream the input on failure, so a failing row
// names itself.
struct TextCase {
    std::string input;
    std::string expected;
};

// Both the backslash and the slash split components, whatever the platform.
TEST(PathFromTextTest, BackslashesAndSlashesBothSeparate) {
    EXPECT_EQ(PathFromText("Loader\\Panelflash.exe"), fs::path("Loader") / "Panelflash.exe");
    EXPECT_EQ(PathFromText("Data/Main\\fw.bin"), fs::path("Data") / "Main" / "fw.bin");
    // The trailing separator survives as an empty last element, so ".\\Data\\LCD\\" reads back
    // generically as "./Data/LCD/".
    EXPECT_EQ(PathFromText(".\\Data\\LCD\\").generic_string(), "./Data/LCD/");
    // The expected value is made preferred, so a leading double backslash is checked against the
    // doubled separator of the platform in use.
    EXPECT_EQ(PathFromText("\\\\server\\share"), fs::path("//server/share").make_preferred());
    EXPECT_EQ(PathFromText("Loader\\Panelflash.exe").filename(), fs::path("Panelflash.exe"));
    // Empty text gives the empty path, not the current folder.
    EXPECT_EQ(PathFromText("").native(), fs::path().native());
}

TEST(PathFromTextTest, UsesThePlatformSeparator) {
    const fs::path path = PathFromText("a\\b/c");
    // native() compares the stored characters and not the components, so the mixed input must come
    // out with the preferred separator only: "a\\b\\c" on Windows, "a/b/c" elsewhere.
    EXPECT_EQ(path.native(), (fs::path("a") / "b" / "c").native());
}

TEST(PathFromTextTest, KeepsUtf8Names) {
    const std::string text = "D\xC3\xA4ten\\\xE6\x97\xA5.bin";  // "Däten\日.bin"
    const fs::path path = PathFromText(text);
    // The u8 literals make the expected path from UTF-8 regardless of the narrow encoding, so the
    // check shows that PathFromText reads its text as UTF-8.
    EXPECT_EQ(path, fs::path(u8"D\u00E4ten") / fs::path(u8"\u65E5.bin"));
    // The way back gives UTF-8 again, joined by the platform separator and not by the backslash of
    // the input.
    EXPECT_EQ(PathToText(path), "D\xC3\xA4ten" + kSep + "\xE6\x97\xA5.bin");
}

// The name part is whatever follows the last separator of either kind. A trailing separator or a
// bare drive root leaves it empty, and blanks inside the name are kept.
TEST(PathsTextTest, FileNamePart) {
    const std::vector<TextCase> cases = {
        {"C:\\dir\\file.txt", "file.txt"},
        {"dir/file", "file"},
        {"a/b\\c", "c"},
        {"a\\b/c", "c"},
        {"plain", "plain"},
        {"dir\\", ""},
        {"dir/", ""},
        {"", ""},
        {"C:\\", ""},
        {"Loader\\Panel flash.exe", "Panel flash.exe"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(FileNamePart(c.input), c.expected) << c.input;
    }
}

// Only a dot in the last component counts, so "a.b\\c" and "C:\\Data.v2\\LCD" are unchanged. A dot
// that begins the component is no extension (".profile"), and "." and ".." stay as they are. Only
// the last extension goes: "dir/f.tar.gz" becomes "dir/f.tar". A bare final dot is removed too:
// "file." becomes "file".
TEST(PathsTextTest, RemoveExtension) {
    const std::vector<TextCase> cases = {
        {"file.txt", "file"},
        {"Loader\\Panelflash.exe", "Loader\\Panelflash"},
        {"dir/f.tar.gz", "dir/f.tar"},
        {"a.b\\c", "a.b\\c"},
        {"a.b/c", "a.b/c"},
        {"a.b\\c.d", "a.b\\c"},
        {"C:\\Data.v2\\LCD", "C:\\Data.v2\\LCD"},
        {"file.", "file"},
        {".profile", ".profile"},
        {"dir\\.profile", "dir\\.profile"},
        {"dir/.profile.bak", "dir/.profile"},
        {".", "."},
        {"..", ".."},
        {"dir\\..", "dir\\.."},
        {"dir\\", "dir\\"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(RemoveExtension(c.input), c.expected) << c.input;
    }
}

// A separator is added only to non-empty text that does not already end in one of either kind.
// Empty text stays empty and does not become a root.
TEST(PathsTextTest, AddTrailingSeparator) {
    const std::vector<TextCase> cases = {
        {"", ""},
        {"dir", "dir" + kSep},
        {"dir/", "dir/"},
        {"dir\\", "dir\\"},
        {"C:", "C:" + kSep},
        {"/", "/"},
        {"a\\b", "a\\b" + kSep},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(AddTrailingSeparator(c.input), c.expected) << c.input;
    }
}

// Only one separator is removed, so "dir\\\\" becomes "dir\\". A root keeps its separator: "/",
// "\\", and "C:\\" or "c:/" with a letter of either case. "1:\\" loses its separator, so only a
// letter makes a drive root.
TEST(PathsTextTest, RemoveTrailingSeparator) {
    const std::vector<TextCase> cases = {
        {"dir\\", "dir"},
        {"dir/", "dir"},
        {"dir\\\\", "dir\\"},
        {"C:\\dir\\", "C:\\dir"},
        {"/usr/", "/usr"},
        {"dir", "dir"},
        {"", ""},
        {"/", "/"},
        {"\\", "\\"},
        {"C:\\", "C:\\"},
        {"c:/", "c:/"},
        {"1:\\", "1:"},
        {"C:", "C:"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(RemoveTrailingSeparator(c.input), c.expected) << c.input;
    }
}

// Only the last character decides, and empty text ends in no separator.
TEST(PathsTextTest, EndsWithSeparator) {
    EXPECT_TRUE(EndsWithSeparator("dir\\"));
    EXPECT_TRUE(EndsWithSeparator("dir/"));
    EXPECT_TRUE(EndsWithSeparator("/"));
    EXPECT_FALSE(EndsWithSeparator("dir"));
    EXPECT_FALSE(EndsWithSeparator(""));
    EXPECT_FALSE(EndsWithSeparator("dir\\x"));
}

// Works in a folder of its own: `work` is made the current folder, `program` stands for the
// folder the program file is in.
class MakeAbsoluteTest : public ::testing::Test {
  protected:
    // The folders are made before the current folder moves into `work`, so the switch cannot fail
    // for a missing folder.
    void SetUp() override {
        // Without symbolic links in it, so that results compare with what the test builds.
        root_ = fs::canonical(temp_.Path());
        work_ = root_ / "work";
        // Where an operator's kit is installed, blanks and all.
        program_ = root_ / "Program Files" / "VX9KR Update Kit";
        fs::create_directories(work_);
        fs::create_directories(program_);
        // The earlier current folder is saved first, so that TearDown can leave the temporary tree
        // before `temp_` is destroyed and later tests do not run inside it.
        previous_ = fs::current_path();
        fs::current_path(work_);
    }
    void TearDown() override {
        // The non-throwing overload keeps a failed restore from throwing out of TearDown.
        std::error_code error;
        fs::current_path(previous_, error);
    }

    // The parent folders are created first, and one byte is written so that a regular file exists.
    // ASSERT_TRUE in this void helper returns only from the helper: the test records the failure
    // but goes on.
    static void MakeFile(const fs::path& path) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
        ASSERT_TRUE(fs::is_regular_file(path)) << path;
    }

    test::TempFolder temp_;
    fs::path root_, work_, program_, previous_;
};

// The text is relative and found under the current folder, so the result lies there, with the
// backslash-written components split.
TEST_F(MakeAbsoluteTest, RelativeToTheCurrentFolder) {
    MakeFile(work_ / "Loader" / "Panelflash.exe");
    EXPECT_EQ(MakeAbsolute("Loader\\Panelflash.exe", program_),
              work_ / "Loader" / "Panelflash.exe");
}

// The current folder is looked at first, so a file of the same name beside the program is not
// reached.
TEST_F(MakeAbsoluteTest, CurrentFolderWinsOverProgramFolder) {
    MakeFile(work_ / "Loader" / "Panelflash.exe");
    MakeFile(program_ / "Loader" / "Panelflash.exe");
    EXPECT_EQ(MakeAbsolute("Loader\\Panelflash.exe", program_),
              work_ / "Loader" / "Panelflash.exe");
}

// When the current folder lacks the file, the program's folder is tried next.
TEST_F(MakeAbsoluteTest, FallsBackToAFileBesideTheProgram) {
    MakeFile(program_ / "Loader" / "Panelflash.exe");
    EXPECT_EQ(MakeAbsolute("Loader\\Panelflash.exe", program_),
              program_ / "Loader" / "Panelflash.exe");
}

// By default only a file beside the program is a fallback. A folder there is ignored, and the
// result stays under `work`.
TEST_F(MakeAbsoluteTest, AFolderBesideTheProgramIsNoFallback) {
    fs::create_directories(program_ / "Data" / "LCD");
    EXPECT_EQ(MakeAbsolute("Data\\LCD", program_), work_ / "Data" / "LCD");
}

// A name found nowhere is still made absolute against the current folder, so the caller gets a
// path to report.
TEST_F(MakeAbsoluteTest, MissingEverywhereGivesThePathInTheCurrentFolder) {
    EXPECT_EQ(MakeAbsolute("Loader\\Missing.exe", program_), work_ / "Loader" / "Missing.exe");
}

// Anything existing in the current folder wins, a folder included, even over a file beside the
// program.
TEST_F(MakeAbsoluteTest, ExistingFolderInTheCurrentFolderIsKept) {
    fs::create_directories(work_ / "Loader");
    MakeFile(program_ / "Loader");
    EXPECT_EQ(MakeAbsolute("Loader", program_), work_ / "Loader");
}

// The dots are resolved before any lookup, so "nowhere\\..\\Loader\\.\\Panelflash.exe" is looked
// up as Loader/Panelflash.exe and then found beside the program.
TEST_F(MakeAbsoluteTest, NormalisesLexically) {
    MakeFile(program_ / "Loader" / "Panelflash.exe");
    // "nowhere" exists in neither folder: the dots are resolved on the text alone.
    EXPECT_EQ(MakeAbsolute("nowhere\\..\\Loader\\.\\Panelflash.exe", program_),
              program_ / "Loader" / "Panelflash.exe");
    // A normalised name found nowhere lands in the current folder: ".\\a\\b\\..\\c" gives
    // work/a/c.
    EXPECT_EQ(MakeAbsolute(".\\a\\b\\..\\c", program_), work_ / "a" / "c");
}

// Absolute text is never joined onto either folder, even when the program's folder has a file of
// the same name.
TEST_F(MakeAbsoluteTest, AbsoluteTextStaysWhereItPoints) {
    MakeFile(program_ / "fw.bin");
    const std::string text = PathToText(root_ / "elsewhere" / "fw.bin");
    EXPECT_EQ(MakeAbsolute(text, program_), root_ / "elsewhere" / "fw.bin");
}

// In the FileOrFolder mode, a folder beside the program also counts. So does a wildcard name whose
// folder exists there: "Data\\Main\\*.pgm" goes beside the program because Data/Main exists there.
// A trailing separator stays as an empty last element, which is why the expected value ends in "".
TEST_F(MakeAbsoluteTest, KitPathsAreFoundBesideTheProgramFromAnywhere) {
    fs::create_directories(program_ / "Data" / "LCD");
    fs::create_directories(program_ / "Data" / "Main");
    MakeFile(program_ / "Loader" / "Panelflash");
    EXPECT_EQ(MakeAbsolute("Loader\\Panelflash", program_, BesideProgram::FileOrFolder),
              program_ / "Loader" / "Panelflash");
    EXPECT_EQ(MakeAbsolute("Data\\LCD\\", program_, BesideProgram::FileOrFolder),
              program_ / "Data" / "LCD" / "");
    EXPECT_EQ(MakeAbsolute("Data\\Main\\*.pgm", program_, BesideProgram::FileOrFolder),
              program_ / "Data" / "Main" / "*.pgm");
    // What names nothing anywhere stays in the current folder, as does what is there too.
    EXPECT_EQ(MakeAbsolute("Data\\Missing\\*.pgm", program_, BesideProgram::FileOrFolder),
              work_ / "Data" / "Missing" / "*.pgm");
    // Once the same folder exists in the current folder, that one is taken, as in the default
    // mode.
    fs::create_directories(work_ / "Data" / "LCD");
    EXPECT_EQ(MakeAbsolute("Data\\LCD\\", program_, BesideProgram::FileOrFolder),
              work_ / "Data" / "LCD" / "");
    // Empty text gives the empty path in this mode as well.
    EXPECT_EQ(MakeAbsolute("", program_, BesideProgram::FileOrFolder), fs::path());
}

// Each part is "folder", a digit and 60 x's, 67 characters, plus a backslash: 6 × 68 = 408
// characters, plus 14 for the file name, 422 in all, well past 260.
TEST_F(MakeAbsoluteTest, NoCutAtTwoHundredSixtyCharacters) {
    std::string text;
    fs::path expected = program_;
    for (int i = 0; i < 6; ++i) {
        const std::string part = "folder" + std::to_string(i) + std::string(60, 'x');
        text += part + "\\";
        expected /= part;
    }
    text += "Panelflash.exe";
    expected /= "Panelflash.exe";
    ASSERT_GT(text.size(), 260u);
    MakeFile(expected);

    const fs::path result = MakeAbsolute(text, program_);
    EXPECT_EQ(result, expected);
    // The result must exceed the program folder's text by more than 260 characters, which holds
    // only if the whole relative part came through uncut.
    EXPECT_GT(PathToText(result).size(), 260u + PathToText(program_).size());
}

TEST_F(MakeAbsoluteTest, EmptyTextGivesEmptyPath) {
    EXPECT_TRUE(MakeAbsolute("", program_).empty());
}

#ifdef _WIN32
// Paths as Windows writes them: a drive letter, backslashes, blanks. A whole path is taken as it
// is, on this drive or on one that does not exist.
TEST_F(MakeAbsoluteTest, PathsWithADriveLetterAreWhole) {
    // The test relies on the temporary folder's text beginning with a drive letter, a colon and a
    // backslash.
    const std::string kit = PathToText(program_);
    ASSERT_EQ(kit.substr(1, 2), ":\\") << kit;
    MakeFile(program_ / "Loader" / "Panelflash.exe");
    // A path with a drive letter is whole. It is kept even though `work` is passed as the program
    // folder.
    EXPECT_EQ(MakeAbsolute(kit + "\\Loader\\Panelflash.exe", work_, BesideProgram::FileOrFolder),
              program_ / "Loader" / "Panelflash.exe");
    // A drive that does not exist is kept as written, trailing backslash and blanks included,
    // since nothing is looked up for a whole path.
    EXPECT_EQ(PathToText(MakeAbsolute("Q:\\No Such Kit\\Data\\LCD\\", program_,
                                      BesideProgram::FileOrFolder)),
              "Q:\\No Such Kit\\Data\\LCD\\");
    // Forward slashes become backslashes, and the lower-case drive letter keeps its case.
    EXPECT_EQ(PathToText(MakeAbsolute("q:/No Such Kit/vx9kr_v120.pgm", program_)),
              "q:\\No Such Kit\\vx9kr_v120.pgm");
}
#endif

}  // namespace
}  // namespace vx9kr
