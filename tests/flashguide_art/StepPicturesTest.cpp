#include <gtest/gtest.h>

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <algorithm>
#include <string>

#include "artwork/ModelBadge.h"
#include "flashguide/art/StepPictures.h"
#include "tests/support/GuiApplication.h"

namespace {

struct PixelCounts {
    int opaque = 0;
    int dark = 0;
    int light = 0;
    int green = 0;
    int litGreen = 0;
};

// Tallies the opaque pixels of `area` in `image`. A lit LED is a bright, strongly green pixel; an
// unlit LED's lens or a socket's hole is a dark one.
PixelCounts Count(const QImage& image, const QRect& area) {
    PixelCounts counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor px = QColor::fromRgba(image.pixel(x, y));
            if (px.alpha() < 255) {
                continue;
            }
            ++counts.opaque;
            counts.dark += px.value() < 100 ? 1 : 0;
            counts.light += px.value() > 200 && px.hsvSaturation() < 60 ? 1 : 0;
            const bool green = px.hsvHue() >= 90 && px.hsvHue() <= 150 &&
                               px.hsvSaturation() > 120 && px.value() > 120;
            counts.green += green ? 1 : 0;
            counts.litGreen += green && px.value() > 170 ? 1 : 0;
        }
    }
    return counts;
}

// The smallest rectangle that holds every pixel in which `a` and `b` differ; null if none does.
QRect DifferenceBox(const QImage& a, const QImage& b) {
    QRect box;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

struct Painted {
    int id;
    QSize size;
};

const Painted kPainted[] = {
    {IDB_HEADER, {49, 49}},        {IDB_STEP1_PANEL, {320, 300}}, {IDB_STEP4_PANEL, {320, 300}},
    {IDB_STEP4_REAR, {320, 300}},  {IDB_STEP7_PANEL, {320, 300}}, {IDB_STEP8_PANEL, {320, 300}},
    {IDI_LED_UPDATING, {269, 54}}, {IDI_LED_STARTING, {263, 66}},
};

class PaintedPicture : public testing::TestWithParam<Painted> {};

TEST_P(PaintedPicture, HasItsPageSizeAndShowsSomething) {
    vx9kr::test::EnsureGuiApplication();
    const QImage image = PaintStepPicture(GetParam().id);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), GetParam().size);
    EXPECT_EQ(StepPictureSize(GetParam().id), GetParam().size);
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    // The page lays the picture out at its pixel size, so a picture that is mostly see-through,
    // or all one tone, would leave a hole in the page.
    const int area = image.width() * image.height();
    const PixelCounts counts = Count(image, image.rect());
    EXPECT_GT(counts.opaque, area / 4);
    EXPECT_GT(counts.dark, area / 100);
    EXPECT_GT(counts.light, area / 50);
}

INSTANTIATE_TEST_SUITE_P(StepPictures, PaintedPicture, testing::ValuesIn(kPainted),
                         [](const testing::TestParamInfo<Painted>& info) {
                             return "Id" + std::to_string(info.param.id);
                         });

TEST(StepPictures, IdsNotPaintedHereGiveANullImage) {
    // 131 and 134 are the loaders' windows, taken at build time; 128 is the icon, which
    // FlashguideIcon() gives in all its sizes.
    const int notPainted[] = {
        IDB_STEP2_PANELFLASH, IDB_STEP5_COREFLASH, IDI_FLASHGUIDE, 0, -1, 136, 152, 1000};
    for (const int id : notPainted) {
        SCOPED_TRACE(testing::Message() << "id " << id);
        EXPECT_TRUE(PaintStepPicture(id).isNull());
        EXPECT_TRUE(StepPictureSize(id).isEmpty());
    }
}

TEST(StepPictures, ConnectorPanelsDifferOnlyInTheirCallouts) {
    vx9kr::test::EnsureGuiApplication();
    const QImage step1 = PaintStepPicture(IDB_STEP1_PANEL);

    // Steps 1 and 7 letter the same parts alike.
    EXPECT_EQ(step1, PaintStepPicture(IDB_STEP7_PANEL));

    // Step 4 calls the LEDs (C) instead of (B): one circled letter changes, nothing else.
    const QRect letter = DifferenceBox(step1, PaintStepPicture(IDB_STEP4_PANEL));
    ASSERT_FALSE(letter.isNull());
    EXPECT_LE(letter.width(), 24);
    EXPECT_LE(letter.height(), 24);

    // Step 8 calls out the POWER switch only: what it lacks is that letter with its circle and a
    // leader, on one side of the picture, away from the (A) that it keeps.
    const QRect ledCallout = DifferenceBox(step1, PaintStepPicture(IDB_STEP8_PANEL));
    EXPECT_TRUE(ledCallout.contains(letter));
    EXPECT_GT(ledCallout.height(), 3 * letter.height());
    EXPECT_LT(ledCallout.width(), step1.width() / 4);
}

struct LedSequence {
    int id;
    bool endsLit;
};

class LedSequencePicture : public testing::TestWithParam<LedSequence> {};

TEST_P(LedSequencePicture, StartsMixedAndEndsAsTheDeviceSettles) {
    vx9kr::test::EnsureGuiApplication();
    const QImage image = PaintStepPicture(GetParam().id);
    ASSERT_FALSE(image.isNull());
    const int third = image.width() / 3;
    // Read left to right: the first moment has lit LEDs beside dark ones (or dark halves of
    // flashing ones); the last has the four LEDs all lit or all dark.
    const PixelCounts first = Count(image, QRect(0, 0, third, image.height()));
    EXPECT_GT(first.litGreen, 20);
    EXPECT_GT(first.dark, 20);
    const PixelCounts last = Count(image, QRect(image.width() - third, 0, third, image.height()));
    if (GetParam().endsLit) {
        EXPECT_GT(last.litGreen, 60);
        EXPECT_EQ(last.dark, 0);
    } else {
        EXPECT_EQ(last.litGreen, 0);
        EXPECT_GT(last.dark, 60);
    }
}

INSTANTIATE_TEST_SUITE_P(StepPictures, LedSequencePicture,
                         testing::Values(LedSequence{IDI_LED_UPDATING, true},
                                         LedSequence{IDI_LED_STARTING, false}),
                         [](const testing::TestParamInfo<LedSequence>& info) {
                             return "Id" + std::to_string(info.param.id);
                         });

TEST(FlashguideIcon, IsTheBadgeWithAGreenArrowInItsCornerAtEverySize) {
    vx9kr::test::EnsureGuiApplication();
    const QIcon icon = FlashguideIcon();
    QList<QSize> sizes = icon.availableSizes();
    std::sort(sizes.begin(), sizes.end(),
              [](const QSize& a, const QSize& b) { return a.width() < b.width(); });
    QList<QSize> expected;
    for (const int size : kModelBadgeSizes) {
        expected.append(QSize(size, size));
    }
    EXPECT_EQ(sizes, expected);

    for (const int size : kModelBadgeSizes) {
        SCOPED_TRACE(testing::Message() << "size " << size);
        const QImage image = icon.pixmap(QSize(size, size))
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(image.size(), QSize(size, size));
        const QImage badge = PaintModelBadge(size);
        // The badge shows as it is away from the corner, so the device stays recognisable...
        const QRect topLeft(0, 0, size / 3, size / 3);
        EXPECT_EQ(image.copy(topLeft), badge.copy(topLeft));
        // ...and the lower right quarter carries the arrow.
        const QRect corner(size / 2, size / 2, size - size / 2, size - size / 2);
        EXPECT_NE(image.copy(corner), badge.copy(corner));
        EXPECT_GT(Count(image, corner).green, corner.width() * corner.height() / 6);
    }
}

}  // namespace
