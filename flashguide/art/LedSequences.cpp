#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <array>

#include "flashguide/art/ArtParts.h"
#include "flashguide/art/PictureFamilies.h"

namespace vx9kr::art {

namespace {

using Row = std::array<LedState, 4>;

constexpr LedState D = LedState::Dark;
constexpr LedState F = LedState::Flashing;
constexpr LedState L = LedState::Lit;

// Metal around the LEDs on their strip, as a share of an LED's radius: room for a flashing one's
// rays.
constexpr double kStripPad = 0.9;

// The four LEDs of one moment on a strip of panel metal, so that each moment reads as the same
// four LEDs. `left` and `centreY` place the strip; returns its right end.
double PaintRow(QPainter& p, double left, double centreY, double radius, double pitch,
                const Row& row) {
    const double pad = radius * kStripPad;
    const double width = 2 * pad + 2 * radius + 3 * pitch;
    const QRectF strip(left, centreY - radius - pad, width, 2 * (radius + pad));
    QPainterPath outline;
    outline.addRoundedRect(strip, 3.0, 3.0);
    PaintMetal(p, outline);
    for (int i = 0; i < 4; ++i) {
        PaintLed(p, QPointF(left + pad + radius + pitch * i, centreY), radius, row[i]);
    }
    return strip.right();
}

QImage Canvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

}  // namespace

QImage PaintLedsUpdating() {
    QImage image = Canvas(269, 54);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double y = 27.0;
    const double radius = 8.0;
    const double pitch = 26.0;
    // The two moments stand at the picture's ends, the arrow in the middle of the gap.
    const double margin = 4.5;
    const double firstEnd = PaintRow(p, margin, y, radius, pitch, Row{L, F, F, F});
    const double gap = image.width() - 2 * firstEnd;
    PaintArrow(p, QPointF(firstEnd + gap * 0.22, y), QPointF(firstEnd + gap * 0.78, y));
    PaintRow(p, firstEnd + gap, y, radius, pitch, Row{L, L, L, L});
    p.end();
    return image;
}

QImage PaintLedsStarting() {
    QImage image = Canvas(263, 66);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // First a staircase of four small rows: the LEDs light one by one from the left, and stay lit.
    const double smallRadius = 3.8;
    const double smallPitch = 10.5;
    const double rowHeight = 2 * smallRadius * (1.0 + kStripPad);
    const double rowStep = (image.height() - 1.0 - rowHeight) / 3;
    double right = 0.0;
    for (int step = 0; step < 4; ++step) {
        Row row{D, D, D, D};
        for (int i = 0; i <= step; ++i) {
            row[i] = L;
        }
        right =
            PaintRow(p, 2.5, 0.5 + rowHeight / 2 + rowStep * step, smallRadius, smallPitch, row);
    }
    // Then they all flash, then all go dark.
    const double y = 33.0;
    const double radius = 6.5;
    const double pitch = 17.0;
    const double arrow = 20.0;
    const double gap = 4.0;
    const double flashing = right + 2 * gap + arrow;
    PaintArrow(p, QPointF(right + gap, y), QPointF(flashing - gap, y));
    const double flashingEnd = PaintRow(p, flashing, y, radius, pitch, Row{F, F, F, F});
    const double dark = flashingEnd + 2 * gap + arrow;
    PaintArrow(p, QPointF(flashingEnd + gap, y), QPointF(dark - gap, y));
    PaintRow(p, dark, y, radius, pitch, Row{D, D, D, D});
    p.end();
    return image;
}

}  // namespace vx9kr::art
