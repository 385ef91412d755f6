/*
 * Tests CLcdFileSet::Find on real temporary folders. Find looks in the folder for one file per
 * name pattern, ids 0 to 4, keeping the last match in name order. It adds up the kept files' sizes
 * and appends a separator to the folder text it was given. Find returns 0 when every pattern is
 * found and 1 otherwise, leaving unfound ids empty. AsksForErase depends on the name kept for id
 * 1.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "harness/TempFolder.h"
#include "panelflash/engine/LcdFileSet.h"
#include "platform/Paths.h"
#include "tests/panelflash/LcdEngineFixture.h"

namespace {

// The separator Find is expected to append; it is the platform's preferred one.
constexpr char kSep = std::filesystem::path::preferred_separator;

class FileSetTest : public LcdEngineTest<ScriptedLcdDevice> {
  protected:
    // Each file is filled with size bytes of 0x11, so only its name and size matter.
    void WriteSet(std::initializer_list<std::pair<const char*, std::size_t>> files) {
        for (const auto& [name, size] : files)
            folder.Write(name, Bytes(size, 0x11));
    }
    vx9kr::test::TempFolder folder;
    CLcdFileSet set;
};

// Sizes 10+20+30+40+50 give 150; readme.txt matches no pattern and is left out.
TEST_F(FileSetTest, FindsOneFileForEachPatternAndAddsTheirSizes) {
    WriteSet({{"qrx41m.bin", 10},
              {"kt4w0200.bin", 20},
              {"pix7ABCD.bin", 30},
              {"fxt60001.bin", 40},
              {"hq212345.pgm", 50},
              {"readme.txt", 1000}});
    std::string text = folder.Text();
    EXPECT_EQ(set.Find(text), 0);
    EXPECT_EQ(text, folder.Text() + kSep);
    EXPECT_EQ(*set.GetPath(0), text + "qrx41m.bin");
    EXPECT_EQ(*set.GetPath(2), text + "pix7ABCD.bin");
    EXPECT_EQ(*set.GetPath(4), text + "hq212345.pgm");
    EXPECT_EQ(set.GetTotalSize(), 150u);
    EXPECT_FALSE(set.AsksForErase());

    // A folder that already ends with a separator keeps it as it is.
    EXPECT_EQ(set.Find(text), 0);
    EXPECT_EQ(text, folder.Text() + kSep);
}

// kt4w1000.bin sorts after kt4w0100.bin and is kept, so the total is 1+2+1+1+1=6. Its digits begin
// "10", so it asks for an erase.
TEST_F(FileSetTest, AmongSeveralMatchesTheLastInNameOrderIsKept) {
    WriteSet({{"qrx41m.bin", 1},
              {"kt4w1000.bin", 2},
              {"kt4w0100.bin", 3},
              {"pix70001.bin", 1},
              {"fxt60001.bin", 1},
              {"hq200001.pgm", 1}});
    std::string text = folder.Text();
    EXPECT_EQ(set.Find(text), 0);
    EXPECT_EQ(vx9kr::FileNamePart(*set.GetPath(1)), "kt4w1000.bin");
    EXPECT_EQ(set.GetTotalSize(), 6u);
    EXPECT_TRUE(set.AsksForErase());
}

// kt4w0999.bin is kept as the last in name order, and digits beginning "09" do not ask for an
// erase.
TEST_F(FileSetTest, VersionNotBeginning10DoesNotAskForErase) {
    WriteSet({{"qrx41m.bin", 1},
              {"kt4w0100.bin", 1},
              {"kt4w0999.bin", 1},
              {"pix70001.bin", 1},
              {"fxt60001.bin", 1},
              {"hq200001.pgm", 1}});
    std::string text = folder.Text();
    EXPECT_EQ(set.Find(text), 0);
    EXPECT_EQ(vx9kr::FileNamePart(*set.GetPath(1)), "kt4w0999.bin");
    EXPECT_FALSE(set.AsksForErase());
}

// The 3-byte file with the non-ASCII name is passed over, so kt4w0200.bin is kept and the total
// stays 6.
TEST_F(FileSetTest, NameBeyondAsciiIsPassedOverForAnAsciiOne) {
    WriteSet({{"qrx41m.bin", 1},
              {"kt4w0200.bin", 2},
              {"pix70001.bin", 1},
              {"fxt60001.bin", 1},
              {"hq200001.pgm", 1}});
    // kt4w0 e-acute 0.bin: the pattern matches it byte by byte, and it comes last in name order.
    std::ofstream(vx9kr::PathFromText(folder.Text() + kSep + "kt4w0\xC3\xA9" + "0.bin")) << "xyz";
    std::string text = folder.Text();
    EXPECT_EQ(set.Find(text), 0);
    EXPECT_EQ(vx9kr::FileNamePart(*set.GetPath(1)), "kt4w0200.bin");
    EXPECT_EQ(set.GetTotalSize(), 6u);
}

// A folder named like the id-4 pattern is not a file, so id 4 stays empty and Find returns 1. Each
// ? in the pattern stands for one character.
TEST_F(FileSetTest, MissingPatternLeavesItsIdEmpty) {
    WriteSet({{"qrx41m.bin", 1}, {"kt4w0200.bin", 1}, {"pix7ABCD.bin", 1}, {"fxt60001.bin", 1}});
    std::filesystem::create_directory(folder.Path() / "hq212345.pgm");
    std::string text = folder.Text();
    EXPECT_EQ(set.Find(text), 1);
    EXPECT_TRUE(set.GetPath(3));
    EXPECT_FALSE(set.GetPath(4));
    EXPECT_STREQ(CLcdFileSet::Pattern(4), "hq2?????.pgm");
}

// The kept path keeps the letter case the name has on disk.
TEST_F(FileSetTest, LetterCaseDoesNotMatter) {
    WriteSet({{"QRX41M.BIN", 1},
              {"KT4W0200.BIN", 1},
              {"Pix7abcd.Bin", 1},
              {"fxt60001.bin", 1},
              {"HQ212345.PGM", 1}});
    std::string text = folder.Text();
    EXPECT_EQ(set.Find(text), 0);
    EXPECT_EQ(vx9kr::FileNamePart(*set.GetPath(0)), "QRX41M.BIN");
}

// A missing folder also returns 1, leaving every id empty and the total at 0.
TEST_F(FileSetTest, FolderThatDoesNotExistGivesNothing) {
    std::string text = (folder.Path() / "missing").string();
    EXPECT_EQ(set.Find(text), 1);
    for (int id = 0; id < CLcdFileSet::FILE_COUNT; ++id)
        EXPECT_FALSE(set.GetPath(id));
    EXPECT_EQ(set.GetTotalSize(), 0u);
}

}  // namespace
