/*
 * These tests cover the checksum list in the format sha256sum writes. Parse reads lines of 64
 * hexadecimal digits, then two blanks or a blank and an asterisk, then a path. It turns back
 * slashes and "." or ".." steps into a plain forward-slash path, and it refuses a line it cannot
 * read, or a path listed twice with different digests, naming the list and the line number. Find
 * maps an absolute file path below the list's folder to its entry, preferring an exact name over
 * one that matches only without regard to case. FindChecksumList looks for the list in the given
 * folder first and then in the one above it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness/TempFolder.h"
#include "platform/ChecksumList.h"
#include "platform/Paths.h"
#include "platform/Sha256.h"

namespace vx9kr {
namespace {

namespace fs = std::filesystem;

// sha256 of "first" and of "second".
const std::string kFirst = "a7937b64b8caa58f03721bb6bacf5c78cb235febe0e70b1b84cd99541461a08e";
const std::string kSecond = "16367aacb67a4a017c8da8ab95682ccb390863780f7114dda0a0e0c55644c7c4";

// Changes only ASCII lowercase letters to uppercase, which is enough to test that hexadecimal
// digits are accepted in either case.
std::string Upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// The line is counted from 1, and empty lines count toward it.
struct ListedCase {
    std::string path;
    std::string digest;
    std::size_t line;
};

struct ParseCase {
    std::string name;
    std::string text;
    std::vector<ListedCase> entries;
    // Empty when the list is understood.
    std::string failure;
};

TEST(ChecksumListTest, Parse) {
    const std::vector<ParseCase> cases = {
        {"as sha256sum writes it",
         kFirst + "  LCD/qrx41m.bin\n" + kSecond + "  Main/vx9kr.pgm\n",
         {{"LCD/qrx41m.bin", kFirst, 1}, {"Main/vx9kr.pgm", kSecond, 2}},
         ""},
        {"back slashes", kFirst + "  LCD\\qrx41m.bin\n", {{"LCD/qrx41m.bin", kFirst, 1}}, ""},
        {"CR LF and a last line without its end",
         kFirst + "  LCD/a.bin\r\n" + kSecond + "  LCD/b.bin",
         {{"LCD/a.bin", kFirst, 1}, {"LCD/b.bin", kSecond, 2}},
         ""},
        {"binary mark", kFirst + " *LCD/a.bin\n", {{"LCD/a.bin", kFirst, 1}}, ""},
        {"upper case digits", Upper(kFirst) + "  a.bin\n", {{"a.bin", kFirst, 1}}, ""},
        {"empty lines passed over, still counted",
         "\n" + kFirst + "  a.bin\n\r\n\n" + kSecond + "  b.bin\n\n",
         {{"a.bin", kFirst, 2}, {"b.bin", kSecond, 5}},
         ""},
        {"a path through . and ..",
         kFirst + "  ./LCD/../LCD/a.bin\n",
         {{"LCD/a.bin", kFirst, 1}},
         ""},
        {"blanks inside a path", kFirst + "  LCD/a b.bin\n", {{"LCD/a b.bin", kFirst, 1}}, ""},
        {"a byte order mark before the first line",
         "\xEF\xBB\xBF" + kFirst + "  a.bin\n",
         {{"a.bin", kFirst, 1}},
         ""},
        {"one file listed twice alike",
         kFirst + "  a.bin\n" + kFirst + " *a.bin\n",
         {{"a.bin", kFirst, 1}, {"a.bin", kFirst, 2}},
         ""},
        {"nothing listed", "", {}, ""},

        {"a digit short", kFirst.substr(1) + "  a.bin\n", {}, "'SHA256SUMS' line 1 unreadable."},
        {"a digit over", kFirst + "0  a.bin\n", {}, "'SHA256SUMS' line 1 unreadable."},
        {"no hexadecimal digit",
         kFirst.substr(0, 63) + "g  a.bin\n",
         {},
         "'SHA256SUMS' line 1 unreadable."},
        {"one blank only",
         kSecond + "  b.bin\n" + kFirst + " a.bin\n",
         {},
         "'SHA256SUMS' line 2 unreadable."},
        {"a tab between", kFirst + "\t a.bin\n", {}, "'SHA256SUMS' line 1 unreadable."},
        {"no path", kFirst + "  \n", {}, "'SHA256SUMS' line 1 unreadable."},
        {"the other format",
         "SHA256 (a.bin) = " + kFirst + "\n",
         {},
         "'SHA256SUMS' line 1 unreadable."},
        {"blanks only", kFirst + "  a.bin\n\n   \n", {}, "'SHA256SUMS' line 3 unreadable."},
        {"a comment",
         "# made by hand\n" + kFirst + "  a.bin\n",
         {},
         "'SHA256SUMS' line 1 unreadable."},
        // Only one CR before the LF ends the line; another stays in the file's name.
        {"two CRs", kFirst + "  a.bin\r\r\n", {{"a.bin\r", kFirst, 1}}, ""},
        {"one file with two digests",
         kFirst + "  LCD/a.bin\n" + kSecond + "  LCD\\a.bin\n",
         {},
         "'SHA256SUMS' line 2 lists 'LCD/a.bin' again with another digest."},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The list name passed here is the one that appears in every error message, so the
        // expected failures quote "'SHA256SUMS'".
        const Result<ChecksumList> list = ChecksumList::Parse(c.text, "/kit/Data", "SHA256SUMS");
        if (!c.failure.empty()) {
            // A failing case only checks the message; no entries are expected from it.
            EXPECT_FALSE(list);
            EXPECT_EQ(list.Error(), c.failure);
            continue;
        }
        // ASSERT stops the test at the first case that fails to parse, because reading its entries
        // afterwards would be meaningless.
        ASSERT_TRUE(list) << list.Error();
        ASSERT_EQ(list->Entries().size(), c.entries.size());
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(list->Entries()[i].path, c.entries[i].path);
            // Digests come back as lowercase hex through DigestToHex, so the uppercase input case
            // still compares equal to kFirst.
            EXPECT_EQ(DigestToHex(list->Entries()[i].digest), c.entries[i].digest);
            EXPECT_EQ(list->Entries()[i].line, c.entries[i].line);
        }
    }
}

struct FindCase {
    std::string file;
    // The listed path found; empty when none.
    std::string found;
};

// The list holds Case.bin and case.bin with different digests, so a case-insensitive lookup has
// two candidates. Paths must lie below Data exactly as listed: dropping the LCD folder, using
// another top folder, or leaving out Data all find nothing.
TEST(ChecksumListTest, FindsAFileByItsPathBelowTheListsFolder) {
    test::TempFolder kit;
    const std::string text = kFirst + "  LCD/qrx41m.bin\n" + kFirst + "  Main/vx9kr.pgm\n" +
                             kFirst + "  LCD/Case.bin\n" + kSecond + "  LCD/case.bin\n" + kFirst +
                             "  LCD/ONLY.BIN\n";
    const Result<ChecksumList> list = ChecksumList::Parse(text, kit.Path() / "Data", "SHA256SUMS");
    ASSERT_TRUE(list) << list.Error();

    const std::vector<FindCase> cases = {
        {"Data/LCD/qrx41m.bin", "LCD/qrx41m.bin"},
        {"Data/Main/vx9kr.pgm", "Main/vx9kr.pgm"},
        {"Data/LCD/../LCD/qrx41m.bin", "LCD/qrx41m.bin"},
        {"Data/LCD/QRX41M.BIN", "LCD/qrx41m.bin"},
        {"Data/lcd/qrx41m.bin", "LCD/qrx41m.bin"},
        // The exact name before one that differs only in case, wherever it stands.
        {"Data/LCD/case.bin", "LCD/case.bin"},
        {"Data/LCD/Case.bin", "LCD/Case.bin"},
        {"Data/LCD/CASE.bin", "LCD/Case.bin"},
        {"Data/LCD/only.bin", "LCD/ONLY.BIN"},
        {"Data/LCD/other.bin", ""},
        {"Data/qrx41m.bin", ""},
        {"Other/LCD/qrx41m.bin", ""},
        {"LCD/qrx41m.bin", ""},
    };
    for (const FindCase& c : cases) {
        // Each query is an absolute path below the kit folder, since Find works on full paths
        // rather than list-relative ones.
        const ChecksumEntry* entry = list->Find(kit.Path() / fs::path(c.file));
        EXPECT_EQ(entry ? entry->path : "", c.found) << c.file;
    }
}

// A path typed with back slashes is read through PathFromText and must still find the entry listed
// with forward slashes.
TEST(ChecksumListTest, FindsAFileNamedWithBackSlashes) {
    test::TempFolder kit;
    const Result<ChecksumList> list =
        ChecksumList::Parse(kFirst + "  LCD/qrx41m.bin\n", kit.Path() / "Data", "SHA256SUMS");
    ASSERT_TRUE(list) << list.Error();
    const ChecksumEntry* entry = list->Find(PathFromText(kit.Text() + "\\Data\\LCD\\qrx41m.bin"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->path, "LCD/qrx41m.bin");
}

// The lists field maps folders relative to the temporary folder to the text of the SHA256SUMS file
// placed there. When fails is set, the search must report an error rather than find or miss a
// list.
struct CoverCase {
    std::string name;
    // Where lists lie, with what they say.
    std::vector<std::pair<std::string, std::string>> lists;
    std::string folder;
    // The folder of the list found, relative to the temporary folder; empty when none.
    std::string coveredBy;
    bool fails = false;
};

// A list in the folder itself wins even when the one above is spoilt. A list two levels up is
// never reached, and a spoilt list one level up is an error rather than "none".
TEST(ChecksumListTest, TheFolderItselfOrTheOneAboveCoversIt) {
    const std::string good = kFirst + "  LCD/qrx41m.bin\n";
    const std::string own = kFirst + "  qrx41m.bin\n";
    const std::string spoilt = "nothing like a checksum\n";
    const std::vector<CoverCase> cases = {
        {"the kit's layout", {{"Data", good}}, "Data/LCD", "Data"},
        {"the kit's layout, named with its trailing separator",
         {{"Data", good}},
         "Data/LCD/",
         "Data"},
        {"a list of its own", {{"Data/LCD", own}}, "Data/LCD", "Data/LCD"},
        {"its own before the one above",
         {{"Data", spoilt}, {"Data/LCD", own}},
         "Data/LCD",
         "Data/LCD"},
        {"no list", {}, "Data/LCD", ""},
        {"two folders up is too far", {{"Kit", good}}, "Kit/Data/LCD", ""},
        {"a spoilt list", {{"Data", spoilt}}, "Data/LCD", "", true},
    };
    for (const CoverCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder temp;
        // The searched folder is made even when no list exists, so every case searches a real
        // folder.
        fs::create_directories(temp.Path() / fs::path(c.folder));
        for (const auto& [folder, text] : c.lists) {
            fs::create_directories(temp.Path() / folder);
            temp.Write(folder + "/SHA256SUMS", {text.begin(), text.end()});
        }
        const Result<std::optional<ChecksumList>> found =
            FindChecksumList(PathFromText(temp.Text() + "/" + c.folder));
        if (c.fails) {
            ASSERT_FALSE(found);
            // Here the error names the list by its full path, not by a bare file name as in Parse.
            EXPECT_EQ(found.Error(), "'" + PathToText(temp.Path() / "Data" / "SHA256SUMS") +
                                         "' line 1 unreadable.");
            continue;
        }
        ASSERT_TRUE(found) << found.Error();
        if (c.coveredBy.empty()) {
            // Finding no list is a success with an empty optional, not an error.
            EXPECT_FALSE(found->has_value());
        } else {
            ASSERT_TRUE(found->has_value());
            // Folder() is compared with a lexically normal path, so "Data/LCD/" and "Data/LCD"
            // both name the same folder.
            EXPECT_EQ((*found)->Folder(), (temp.Path() / fs::path(c.coveredBy)).lexically_normal());
        }
    }
}

}  // namespace
}  // namespace vx9kr
