/*
 * Checks that the model badge icon comes in exactly six square sizes and that each size draws a
 * mostly opaque dark plate with light marks and see-through corners.
 */
#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <algorithm>

#include "artwork/ModelBadge.h"
#include "tests/support/GuiApplication.h"

namespace {

TEST(ModelBadge, TheIconHasEverySizeAndShowsSomething) {
    vx9kr::test::EnsureGuiApplication();
    const QIcon icon = ModelBadgeIcon();
    ASSERT_FALSE(icon.isNull());
    QList<QSize> sizes = icon.availableSizes();
    // availableSizes() gives no promised order, so sorting by width lets the list be compared with
    // `expected` as a whole.
    std::sort(sizes.begin(), sizes.end(),
              [](const QSize& a, const QSize& b) { return a.width() < b.width(); });
    const QList<QSize> expected{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {256, 256}};
    EXPECT_EQ(sizes, expected);

    for (const QSize& size : expected) {
        SCOPED_TRACE(testing::Message() << "size " << size.width());
        // Converting to one pixel format makes the alpha and grey reads below mean the same at
        // every size.
        const QImage image =
            icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(image.size(), size);
        const int area = size.width() * size.height();
        int opaque = 0;
        int dark = 0;
        int light = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb px = image.pixel(x, y);
                // Pixels that are partly see-through, such as a plate's anti-aliased edge, count
                // toward none of the totals.
                if (qAlpha(px) < 255) {
                    continue;
                }
                ++opaque;
                const int grey = qGray(px);
                dark += grey < 90 ? 1 : 0;
                light += grey > 170 ? 1 : 0;
            }
        }
        // A plate that fills most of the square, dark, with light marks on it; its rounded
        // corners leave the very corner pixels see-through.
        EXPECT_GT(opaque, area * 7 / 10);
        // At 16×16 the area is 256, so the checks need more than 179 opaque, 85 dark and 8 light
        // pixels.
        EXPECT_GT(dark, area / 3);
        EXPECT_GT(light, area / 30);
        EXPECT_LT(qAlpha(image.pixel(0, 0)), 255);
        EXPECT_LT(qAlpha(image.pixel(size.width() - 1, size.height() - 1)), 255);
    }
}

}  // namespace
