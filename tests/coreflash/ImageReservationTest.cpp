// What a file makes the reader reserve, measured by the largest single request for memory made
// while the file is read. A 4 GiB image reserved and filled would take gigabytes of
// the PC's memory and seconds before any page is looked at.

#include <gtest/gtest.h>

#include "coreflash/engine/FirmwareImage.h"
#include "harness/TempFolder.h"
#include "tests/coreflash/LargestRequest.h"
#include "tests/coreflash/PgmBuilder.h"
#include "tests/coreflash/RecordingLoadReporter.h"

namespace {

struct ReservationCase {
    const char* name;
    std::uint32_t imageSize;
    // Accepted: the image is the largest reservation; refused: the file's own bytes are.
    bool accepted;
};

void PrintTo(const ReservationCase& c, std::ostream* out) {
    *out << c.name;
}

class ImageReservationTest : public testing::TestWithParam<ReservationCase> {};

TEST_P(ImageReservationTest, LargestReservationIsTheImageOrOnlyTheFile) {
    PgmBuilder pgm;
    pgm.imageSize = GetParam().imageSize;
    const PgmBuilder::Bytes file = pgm.Build();
    vx9kr::test::TempFolder folder;
    const auto path = folder.Write("fw.pgm", file);
    RecordingLoadReporter report;
    CFirmwareImage image;

    ResetLargestRequest();
    EXPECT_EQ(image.ReadImageFile(path, report), GetParam().accepted);
    EXPECT_EQ(LargestRequest(), GetParam().accepted ? GetParam().imageSize : file.size());
    EXPECT_EQ(report.status, GetParam().accepted ? "" : "File format error!!");
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ImageReservationTest,
    testing::Values(ReservationCase{"largest_image", CFirmwareImage::MAX_IMAGE_SIZE, true},
                    ReservationCase{"one_page_more", CFirmwareImage::MAX_IMAGE_SIZE + 4096, false},
                    ReservationCase{"4_gib_of_absent_pages", 0xFFFFF000, false}),
    [](const testing::TestParamInfo<ReservationCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
