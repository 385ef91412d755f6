/*
 * Reads firmware files made by PgmBuilder through CFirmwareImage and checks the image it assembles
 * and the header values it reports. On failure it checks the status text and position that a
 * RecordingLoadReporter records. Each test writes the builder's bytes, sometimes altered, into a
 * temporary folder and reads them back through the fixture's Read. A parameterised suite feeds
 * files broken in nine ways and expects each to be refused as a format error with no image kept.
 * The last test covers the separate static call that shows a file's version text.
 */
#include <gtest/gtest.h>

#include <functional>

#include "coreflash/engine/FirmwareImage.h"
#include "harness/TempFolder.h"
#include "tests/coreflash/PgmBuilder.h"
#include "tests/coreflash/RecordingLoadReporter.h"

namespace {

using Bytes = PgmBuilder::Bytes;

class FirmwareImageTest : public testing::Test {
  protected:
    bool Read(const Bytes& file) {
        // Writes the bytes as fw.pgm in the test's temporary folder, then reads that file into the
        // fixture's image, reporting to the fixture's recorder.
        return image.ReadImageFile(folder.Write("fw.pgm", file), report);
    }

    vx9kr::test::TempFolder folder;
    RecordingLoadReporter report;
    CFirmwareImage image;
};

TEST_F(FirmwareImageTest, PresentPagesLandInAnImageOfFF) {
    PgmBuilder pgm;
    pgm.imageSize = 6 * 4096 + 100;
    // 6 * 4096 + 100 = 24676 bytes: six whole pages and a tail of 100 bytes that no page covers.
    // Pages 1, 3 and 4 are absent.
    pgm.pages = {{0, PgmBuilder::Page(1)}, {2, PgmBuilder::Page(2)}, {5, Bytes(4096, 0x00)}};
    ASSERT_TRUE(Read(pgm.Build()));
    // A successful read leaves the reporter at position 2.
    EXPECT_EQ(report.position, 2);
    EXPECT_EQ(image.ModelName(), "VX9KR");
    EXPECT_EQ(image.DeviceSelector(), 0x12);
    EXPECT_EQ(image.BlockSize(), 256u);
    EXPECT_EQ(image.ImageSize(), 6 * 4096u + 100);
    EXPECT_EQ(image.Region2Address(), 8192u);
    EXPECT_EQ(image.PresentPages(), 3u);
    const Bytes& bytes = image.Image();
    ASSERT_EQ(bytes.size(), 6 * 4096u + 100);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 4096), PgmBuilder::Page(1));
    EXPECT_EQ(Bytes(bytes.begin() + 4096, bytes.begin() + 8192), Bytes(4096, 0xFF));
    EXPECT_EQ(Bytes(bytes.begin() + 8192, bytes.begin() + 12288), PgmBuilder::Page(2));
    // Page 5 holds zeros but is present, so it is copied as zeros rather than filled with FF.
    EXPECT_EQ(Bytes(bytes.begin() + 5 * 4096, bytes.begin() + 6 * 4096), Bytes(4096, 0x00));
    // The 100-byte tail beyond the last whole page stays FF.
    EXPECT_EQ(Bytes(bytes.end() - 100, bytes.end()), Bytes(100, 0xFF));
}

TEST_F(FirmwareImageTest, ImageBelowOnePageHasNoPagesAtAll) {
    PgmBuilder pgm;
    // 4000 bytes make no whole 4096-byte page, and a region1 of 4000 bytes with region2 empty
    // keeps both regions inside the image.
    pgm.imageSize = 4000;
    pgm.region1Size = 4000;
    pgm.region2Size = 0;
    ASSERT_TRUE(Read(pgm.Build()));
    EXPECT_EQ(image.Image(), Bytes(4000, 0xFF));
}

TEST_F(FirmwareImageTest, AnyNonzeroMapByteMarksAPresentPage) {
    PgmBuilder pgm;
    pgm.pages = {{0, PgmBuilder::Page(3)}, {1, PgmBuilder::Page(4)}, {2, PgmBuilder::Page(5)}};
    Bytes file = pgm.Build();
    // With these two bytes set to 0x80 and 0xFF instead of what the builder wrote, all three pages
    // must still count as present.
    file[128] = 0x80;
    file[129] = 0xFF;
    ASSERT_TRUE(Read(file));
    EXPECT_EQ(image.PresentPages(), 3u);
}

TEST_F(FirmwareImageTest, WrongChecksumIsAFormatErrorAtItsPage) {
    PgmBuilder pgm;
    pgm.imageSize = 5 * 4096;
    for (std::uint32_t i = 0; i < 5; ++i)
        pgm.pages[i] = PgmBuilder::Page(static_cast<std::uint8_t>(i));
    // Page 3 carries checksum 0x00 instead of its computed one; the whole read fails rather than
    // just dropping that page.
    pgm.wrongChecksums = {{3, 0x00}};
    EXPECT_FALSE(Read(pgm.Build()));
    EXPECT_EQ(report.status, "File format error!!");
    EXPECT_EQ(report.position, 1);
}

TEST_F(FirmwareImageTest, ChecksumOfEqualBytesIsFF) {
    PgmBuilder pgm;
    Bytes single(4096, 0x00);
    single[10] = 0x01;
    pgm.pages = {{0, Bytes(4096, 0x5A)}, {1, single}};
    const Bytes file = pgm.Build();
    const std::size_t checksums = file.size() - 4;
    // Of the file's last four bytes, the first belongs to the page of equal 0x5A bytes and must be
    // 0xFF. The next belongs to the page holding a single 0x01 and must be 0xFE.
    EXPECT_EQ(file[checksums], 0xFF);
    EXPECT_EQ(file[checksums + 1], 0xFE);
    EXPECT_TRUE(Read(file));
}

TEST_F(FirmwareImageTest, LargestImageStillLoads) {
    PgmBuilder pgm;
    pgm.imageSize = CFirmwareImage::MAX_IMAGE_SIZE;
    // MAX_IMAGE_SIZE / 4096 - 1 is the last whole page; putting a page and region2 there places
    // real bytes at the very end of the largest image.
    const std::uint32_t nLastPage = pgm.imageSize / 4096 - 1;
    pgm.pages = {{nLastPage, PgmBuilder::Page(9)}};
    pgm.region2Address = nLastPage * 4096;
    pgm.region2Size = 4096;
    ASSERT_TRUE(Read(pgm.Build()));
    EXPECT_EQ(image.Image().size(), CFirmwareImage::MAX_IMAGE_SIZE);
    EXPECT_EQ(Bytes(image.Image().end() - 4096, image.Image().end()), PgmBuilder::Page(9));
}

TEST_F(FirmwareImageTest, MissingFileIsNotFound) {
    EXPECT_FALSE(image.ReadImageFile(folder.Path() / "none.pgm", report));
    EXPECT_EQ(report.status, "File not found!!");
    EXPECT_EQ(report.position, 0);
    // A folder given instead of a file is reported as not found as well.
    EXPECT_FALSE(image.ReadImageFile(folder.Path(), report));
    EXPECT_EQ(report.status, "File not found!!");
}

struct BrokenCase {
    const char* name;
    std::function<Bytes()> file;
};

void PrintTo(const BrokenCase& c, std::ostream* out) {
    *out << c.name;
}

class BrokenFileTest : public FirmwareImageTest, public testing::WithParamInterface<BrokenCase> {};

// Whatever the file says about itself, nothing is read or written outside it or the image.
TEST_P(BrokenFileTest, IsAFormatErrorBeforeAnyPageIsTaken) {
    // The image must stay empty, so nothing read from a refused file is kept.
    EXPECT_FALSE(Read(GetParam().file()));
    EXPECT_EQ(report.status, "File format error!!");
    EXPECT_EQ(report.position, 1);
    EXPECT_TRUE(image.Image().empty());
}

PgmBuilder WithPages() {
    PgmBuilder pgm;
    pgm.pages = {{0, PgmBuilder::Page(1)}, {1, PgmBuilder::Page(2)}};
    return pgm;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenFileTest,
    testing::Values(BrokenCase{"shorter_than_its_header", [] { return Bytes(127, 0); }},
                    BrokenCase{"map_past_the_end",
                               [] {
                                   Bytes file = WithPages().Build();
                                   // Keeps only the first 130 bytes of an otherwise valid two-page
                                   // file.
                                   file.resize(128 + 2);
                                   return file;
                               }},
                    BrokenCase{"pages_past_the_end",
                               [] {
                                   Bytes file = WithPages().Build();
                                   // Drops the last 4096 bytes of an otherwise valid two-page
                                   // file.
                                   file.resize(file.size() - 4096);
                                   return file;
                               }},
                    BrokenCase{"huge_image_in_a_small_file",
                               [] {
                                   Bytes file = WithPages().Build();
                                   // Four header bytes are rewritten in an otherwise valid
                                   // two-page file.
                                   file[108] = 0xFF;
                                   file[109] = 0xFF;
                                   file[110] = 0xF0;
                                   file[111] = 0x00;
                                   return file;
                               }},
                    BrokenCase{"image_past_the_largest_main_cpu_image",
                               [] {
                                   PgmBuilder pgm;
                                   // One page beyond MAX_IMAGE_SIZE, the boundary on which
                                   // LargestImageStillLoads sits.
                                   pgm.imageSize = CFirmwareImage::MAX_IMAGE_SIZE + 4096;
                                   return pgm.Build();
                               }},
                    BrokenCase{"block_size_0",
                               [] {
                                   PgmBuilder pgm = WithPages();
                                   pgm.blockSize = 0;
                                   return pgm.Build();
                               }},
                    BrokenCase{"region_past_the_image",
                               [] {
                                   PgmBuilder pgm = WithPages();
                                   pgm.region2Size = 8193;
                                   return pgm.Build();
                               }},
                    BrokenCase{"region_wrapping_32_bits",
                               [] {
                                   PgmBuilder pgm = WithPages();
                                   // 0xFFFFFF00 + 0x200 is 0x100000100, which wraps to 0x100 in 32
                                   // bits, so a sum checked in 32 bits would seem to end inside
                                   // the image.
                                   pgm.region1Address = 0xFFFFFF00;
                                   pgm.region1Size = 0x200;
                                   return pgm.Build();
                               }},
                    BrokenCase{"selector_not_a_data_byte",
                               [] {
                                   PgmBuilder pgm = WithPages();
                                   // 0x80 has its top bit set, which MIDI reserves for status
                                   // bytes.
                                   pgm.selector = 0x80;
                                   return pgm.Build();
                               }}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

TEST_F(FirmwareImageTest, LoadVersionShowsTheHeadersVersionText) {
    PgmBuilder pgm;
    CFirmwareImage::ShowLoadVersion(folder.Write("a.pgm", pgm.Build()), report);
    EXPECT_EQ(report.status, "Load Version V1.20");

    // A version text starting with a NUL shows as empty, so the shown text ends at its first NUL.
    pgm.version = std::string("\0abc", 4);
    CFirmwareImage::ShowLoadVersion(folder.Write("b.pgm", pgm.Build()), report);
    EXPECT_EQ(report.status, "Load Version ");

    // A file that is too short and a missing file must both leave the status untouched, so it is
    // first set to a value that would show any change.
    report.status = "kept";
    CFirmwareImage::ShowLoadVersion(folder.Write("c.pgm", Bytes(127, 'x')), report);
    CFirmwareImage::ShowLoadVersion(folder.Path() / "none.pgm", report);
    EXPECT_EQ(report.status, "kept");
}

}  // namespace
