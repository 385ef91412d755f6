/*
 * Checks the pictures PaintClipPicture draws for the copying and waiting clips: size, format and
 * transparent margins, folder fronts that never change across a clip, a sheet whose centre moves
 * right and rises mid-flight, and null images for unknown clips or picture numbers. The suite
 * makes a QGuiApplication once, on an offscreen platform, before any picture is painted. The
 * helpers compare or count pixels inside rectangles whose right and bottom edges are inclusive.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include "panelflash/ui/ClipPainter.h"

namespace {

constexpr int kClips[] = {LCD_CLIP_COPYING, LCD_CLIP_WAITING};

// Where the folders' fronts are: the lower part of each end of the picture. The sheet never flies
// there; it leaves and enters the folders above it, behind the fronts.
const QRect kLeftFolderFront(0, 24, 52, 16);
const QRect kRightFolderFront(208, 24, 52, 16);

class ClipPainterTest : public ::testing::Test {
  protected:
    // The offscreen platform is set only when none is chosen, so an explicit setting wins and the
    // tests need no display.
    static void SetUpTestSuite() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
        }
        // An application made elsewhere is reused, and s_app then stays empty.
        if (QCoreApplication::instance() == nullptr) {
            // Static because QGuiApplication keeps references to argc and argv for as long as it
            // lives.
            static int argc = 1;
            static char name[] = "clip_painter_test";
            static char* argv[] = {name, nullptr};
            s_app = std::make_unique<QGuiApplication>(argc, argv);
        }
    }
    // Destroys only an application made here; an empty s_app makes this do nothing.
    static void TearDownTestSuite() { s_app.reset(); }

    static std::vector<QImage> Pictures(int clip) {
        std::vector<QImage> pictures;
        for (int f = 0; f < LCD_CLIP_PICTURES; ++f) {
            pictures.push_back(PaintClipPicture(clip, f));
        }
        return pictures;
    }

    // Exact pixel equality over the inclusive bounds, so QRect(0, 24, 52, 16) covers x 0 to 51 and
    // y 24 to 39.
    static bool SameIn(const QImage& a, const QImage& b, const QRect& r) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                if (a.pixel(x, y) != b.pixel(x, y)) {
                    return false;
                }
            }
        }
        return true;
    }

    // Only fully opaque pixels count, so edges with partial alpha are left out.
    static int OpaqueIn(const QImage& a, const QRect& r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                n += qAlpha(a.pixel(x, y)) == 255 ? 1 : 0;
            }
        }
        return n;
    }

    static inline std::unique_ptr<QGuiApplication> s_app;
};

TEST_F(ClipPainterTest, EveryPictureHasTheClipSizeAndATransparentBackground) {
    EXPECT_EQ(LCD_CLIP_PICTURES, 17);
    EXPECT_EQ(kClipSize, QSize(260, 40));
    for (const int clip : kClips) {
        for (int f = 0; f < LCD_CLIP_PICTURES; ++f) {
            SCOPED_TRACE(testing::Message() << "clip " << clip << " picture " << f);
            const QImage image = PaintClipPicture(clip, f);
            ASSERT_FALSE(image.isNull());
            EXPECT_EQ(image.size(), QSize(260, 40));
            EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
            // The four corners, 3 × 3 pixels each, let the dialog show through.
            for (const QPoint corner :
                 {QPoint(0, 0), QPoint(257, 0), QPoint(0, 37), QPoint(257, 37)}) {
                for (int dy = 0; dy < 3; ++dy) {
                    for (int dx = 0; dx < 3; ++dx) {
                        EXPECT_EQ(image.pixel(corner + QPoint(dx, dy)), 0u);
                    }
                }
            }
            // Between the folders, below the sheet's arc, there is nothing either.
            EXPECT_EQ(OpaqueIn(image, QRect(70, 34, 120, 6)), 0);
        }
    }
}

TEST_F(ClipPainterTest, TheFoldersStayWhereTheyAre) {
    for (const int clip : kClips) {
        SCOPED_TRACE(testing::Message() << "clip " << clip);
        const std::vector<QImage> pictures = Pictures(clip);
        // 52 × 16 = 832, so each front must have more than 416 opaque pixels in the first picture.
        const int area = kLeftFolderFront.width() * kLeftFolderFront.height();
        EXPECT_GT(OpaqueIn(pictures[0], kLeftFolderFront), area / 2);
        EXPECT_GT(OpaqueIn(pictures[0], kRightFolderFront), area / 2);
        for (int f = 1; f < LCD_CLIP_PICTURES; ++f) {
            EXPECT_TRUE(SameIn(pictures[0], pictures[f], kLeftFolderFront)) << "picture " << f;
            EXPECT_TRUE(SameIn(pictures[0], pictures[f], kRightFolderFront)) << "picture " << f;
        }
    }
}

TEST_F(ClipPainterTest, TheSheetFliesFromLeftToRightAlongAnArc) {
    for (const int clip : kClips) {
        SCOPED_TRACE(testing::Message() << "clip " << clip);
        const std::vector<QImage> pictures = Pictures(clip);
        // The sheet covers any one pixel in a few pictures only, so the median of each channel over
        // all pictures is the picture without the sheet.
        QImage still(kClipSize, QImage::Format_ARGB32);
        for (int y = 0; y < kClipSize.height(); ++y) {
            for (int x = 0; x < kClipSize.width(); ++x) {
                // One row of 17 values per channel. nth_element puts the median at index 8, with 8
                // values on each side; each channel's median is taken on its own.
                std::array<std::array<int, LCD_CLIP_PICTURES>, 4> ch{};
                for (int f = 0; f < LCD_CLIP_PICTURES; ++f) {
                    const QRgb px = pictures[f].pixel(x, y);
                    ch[0][f] = qRed(px);
                    ch[1][f] = qGreen(px);
                    ch[2][f] = qBlue(px);
                    ch[3][f] = qAlpha(px);
                }
                for (auto& c : ch) {
                    std::nth_element(c.begin(), c.begin() + LCD_CLIP_PICTURES / 2, c.end());
                }
                still.setPixel(x, y,
                               qRgba(ch[0][LCD_CLIP_PICTURES / 2], ch[1][LCD_CLIP_PICTURES / 2],
                                     ch[2][LCD_CLIP_PICTURES / 2], ch[3][LCD_CLIP_PICTURES / 2]));
            }
        }
        std::vector<double> cx;
        std::vector<double> cy;
        for (int f = 0; f < LCD_CLIP_PICTURES; ++f) {
            long n = 0;
            double sx = 0;
            double sy = 0;
            for (int y = 0; y < kClipSize.height(); ++y) {
                for (int x = 0; x < kClipSize.width(); ++x) {
                    const QRgb a = pictures[f].pixel(x, y);
                    const QRgb b = still.pixel(x, y);
                    // A pixel counts as sheet when any channel differs from the still picture by
                    // more than 24; the centre is the mean x and y of those pixels.
                    const int d =
                        std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                    if (d > 24) {
                        ++n;
                        sx += x;
                        sy += y;
                    }
                }
            }
            // Even half inside a folder, the sheet shows clearly.
            ASSERT_GT(n, 60) << "picture " << f;
            cx.push_back(sx / n);
            cy.push_back(sy / n);
        }
        // The first centre is left of 70 and the last right of 190, so the flight starts over the
        // left folder and ends over the right one.
        EXPECT_LT(cx.front(), 70.0);
        EXPECT_GT(cx.back(), 190.0);
        for (int f = 1; f < LCD_CLIP_PICTURES; ++f) {
            // Each picture moves the centre more than 5 pixels to the right.
            EXPECT_GT(cx[f], cx[f - 1] + 5.0) << "picture " << f;
        }
        // Higher (smaller y) in the middle of the flight than near its ends.
        EXPECT_LT(cy[8] + 2.0, cy[2]);
        EXPECT_LT(cy[8] + 2.0, cy[14]);
    }
}

TEST_F(ClipPainterTest, TheTwoClipsShowDifferentFolders) {
    for (int f = 0; f < LCD_CLIP_PICTURES; ++f) {
        const QImage copying = PaintClipPicture(LCD_CLIP_COPYING, f);
        const QImage waiting = PaintClipPicture(LCD_CLIP_WAITING, f);
        // Computer against chip on the left, chip against display unit on the right.
        EXPECT_FALSE(SameIn(copying, waiting, kLeftFolderFront)) << "picture " << f;
        EXPECT_FALSE(SameIn(copying, waiting, kRightFolderFront)) << "picture " << f;
    }
}

TEST_F(ClipPainterTest, UnknownClipsAndPicturesGiveNoImage) {
    // None of these numbers is a clip the painter draws.
    for (const int clip : {0, 128, 129, 131, 133, -130}) {
        EXPECT_TRUE(PaintClipPicture(clip, 0).isNull()) << "clip " << clip;
    }
    for (const int clip : kClips) {
        // Picture numbers are valid only from 0 to 16.
        EXPECT_TRUE(PaintClipPicture(clip, -1).isNull());
        EXPECT_TRUE(PaintClipPicture(clip, LCD_CLIP_PICTURES).isNull());
        EXPECT_FALSE(PaintClipPicture(clip, LCD_CLIP_PICTURES - 1).isNull());
    }
}

}  // namespace
