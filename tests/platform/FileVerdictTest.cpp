/*
 * Checks how files in a kit's Data folder are judged against a SHA-256 checksum list. The fixture
 * writes a few files and a list of digest lines, then reads the list once per test. Each test asks
 * JudgeFile, JudgeDigest or JudgeListedFiles for verdicts, or FileDigest for a digest, covering
 * matches, differences, missing, unlisted and unreadable entries, a backslash separator and letter
 * case.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/TempFolder.h"
#include "platform/FileVerdict.h"
#include "platform/Paths.h"

namespace vx9kr {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Builds one list line from the digest of content, two spaces, then the path exactly as given, so
// a backslash separator reaches the list unchanged.
std::string Line(const std::string& content, const std::string& path) {
    return DigestToHex(Sha256Of(Bytes(content))) + "  " + path + "\n";
}

// A kit's Data/: two files that match, one damaged, one missing, one not listed, and a folder
// where a file is listed.
class FileVerdictTest : public ::testing::Test {
  protected:
    // folder.bin is made a directory, so its listed entry exists but cannot be read as a file;
    // kt4w0102.bin differs from its listed content only in the case of its last letter, and
    // pix70102.bin is listed but never written.
    FileVerdictTest() {
        fs::create_directories(kit_.Path() / "Data" / "LCD" / "folder.bin");
        fs::create_directories(kit_.Path() / "Data" / "Main");
        kit_.Write("Data/LCD/qrx41m.bin", Bytes("lcd firmware"));
        kit_.Write("Data/LCD/kt4w0102.bin", Bytes("lcd firmwarE"));
        kit_.Write("Data/LCD/extra.bin", Bytes("not listed"));
        kit_.Write("Data/Main/vx9kr.pgm", Bytes("main firmware"));
        const std::string text = Line("lcd firmware", "LCD/qrx41m.bin") +
                                 Line("lcd firmware", "LCD\\kt4w0102.bin") +
                                 Line("main firmware", "Main/vx9kr.pgm") +
                                 Line("gone", "LCD/pix70102.bin") + Line("", "LCD/folder.bin");
        kit_.Write("Data/SHA256SUMS", Bytes(text));
        Result<ChecksumList> list = ChecksumList::Read(kit_.Path() / "Data" / "SHA256SUMS");
        EXPECT_TRUE(list) << list.Error();
        if (list)
            list_ = std::move(*list);
    }

    fs::path Data(const std::string& path) const { return kit_.Path() / "Data" / fs::path(path); }

    test::TempFolder kit_;
    ChecksumList list_;
};

struct VerdictCase {
    std::string file;
    FileVerdict verdict;
};

// Expecting Differs for kt4w0102.bin, not Missing, means its backslashed listed path must still
// find the file on disk.
TEST_F(FileVerdictTest, JudgesAFileAsItIsOnDisk) {
    const std::vector<VerdictCase> cases = {
        {"LCD/qrx41m.bin", FileVerdict::Matches},   {"LCD/kt4w0102.bin", FileVerdict::Differs},
        {"Main/vx9kr.pgm", FileVerdict::Matches},   {"LCD/extra.bin", FileVerdict::NotListed},
        {"LCD/pix70102.bin", FileVerdict::Missing}, {"LCD/folder.bin", FileVerdict::Unreadable},
    };
    for (const VerdictCase& c : cases) {
        EXPECT_EQ(JudgeFile(list_, Data(c.file)), c.verdict) << c.file;
    }
}

// MAIN/Vx9kr.PGM still matches, so the listed path is found regardless of letter case; with one
// changed letter the same path gives Differs, not NotListed.
TEST_F(FileVerdictTest, JudgesBytesAlreadyRead) {
    const std::vector<std::pair<std::string, VerdictCase>> cases = {
        {"lcd firmware", {"LCD/qrx41m.bin", FileVerdict::Matches}},
        {"lcd firmwar", {"LCD/qrx41m.bin", FileVerdict::Differs}},
        {"lcd firmware", {"LCD/extra.bin", FileVerdict::NotListed}},
        // As an operator on Windows may have typed it.
        {"main firmware", {"MAIN/Vx9kr.PGM", FileVerdict::Matches}},
        {"main firmwarE", {"main/vx9kr.pgm", FileVerdict::Differs}},
    };
    for (const auto& [content, c] : cases) {
        EXPECT_EQ(JudgeDigest(list_, Data(c.file), Sha256Of(Bytes(content))), c.verdict) << c.file;
    }
}

// Only the five listed entries come back, in list order and without extra.bin; the backslashed
// entry is reported as LCD/kt4w0102.bin.
TEST_F(FileVerdictTest, JudgesEveryListedFileInTheListsOrder) {
    const std::vector<ListedFile> judged = JudgeListedFiles(list_);
    ASSERT_EQ(judged.size(), 5u);
    const std::vector<std::pair<std::string, FileVerdict>> expected = {
        {"LCD/qrx41m.bin", FileVerdict::Matches},    {"LCD/kt4w0102.bin", FileVerdict::Differs},
        {"Main/vx9kr.pgm", FileVerdict::Matches},    {"LCD/pix70102.bin", FileVerdict::Missing},
        {"LCD/folder.bin", FileVerdict::Unreadable},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(judged[i].path, expected[i].first);
        EXPECT_EQ(judged[i].verdict, expected[i].second) << judged[i].path;
    }
}

TEST_F(FileVerdictTest, DigestOfAFileIsThatOfItsBytes) {
    std::vector<std::uint8_t> large(200'000);
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<std::uint8_t>(i * 7);
    const fs::path file = kit_.Write("large.bin", large);
    const std::optional<Sha256Digest> digest = FileDigest(file);
    ASSERT_TRUE(digest);
    EXPECT_EQ(*digest, Sha256Of(large));
    // An empty optional, not an exception, comes back both for a path that does not exist and for
    // a directory.
    EXPECT_FALSE(FileDigest(kit_.Path() / "none.bin"));
    EXPECT_FALSE(FileDigest(kit_.Path() / "Data"));
}

}  // namespace
}  // namespace vx9kr
