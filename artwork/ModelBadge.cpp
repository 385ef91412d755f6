/*
 * Paints the device's model badge into a square, transparent ARGB image, choosing one of four
 * layouts by pixel size, and collects one painting per listed size into a QIcon. Every layout
 * paints a rounded plate first, then fader tracks with caps, stroked lettering or both. All of
 * this goes through one QPainter, and each helper sets the pen and brush it needs. The lettering
 * is built from paths in a 6×10 unit box and scaled onto the pixel grid inside a saved painter
 * state, so its clip and transform end with it. Up to 64 pixels the fader geometry is rounded to
 * whole pixels.
 */
#include "artwork/ModelBadge.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <algorithm>
#include <cmath>

namespace {

const QColor kPlate(46, 52, 64);
const QColor kPlateEdge(30, 34, 42);
// Serves both as the highlight rim along the plate's top and as the divider line in the largest
// layout.
const QColor kPlateShine(70, 78, 94);
const QColor kLettering(232, 236, 242);
const QColor kTrack(22, 25, 32);
const QColor kCap(208, 214, 224);
const QColor kAccent(236, 178, 84);

// The lettering is drawn as strokes, so it looks the same wherever the badge is shown. Each glyph
// lies in a box 6 units wide and 10 units high; strokes are 1.8 units wide, and straight strokes
// run past the box's top and bottom, which the painter's clip cuts flat.
constexpr double kGlyphWidth = 6.0;
constexpr double kGlyphHeight = 10.0;
// In glyph units between neighbouring boxes: n glyphs span n × 6 + (n − 1) × 1.6 units, so "VX9KR"
// spans 36.4.
constexpr double kGlyphGap = 1.6;
constexpr double kStroke = 1.8;

// Paths are open strokes in glyph units, with the origin at the box's top left. Any character but
// these five gives an empty path, which draws nothing but still takes its slot in PaintLettering's
// row.
QPainterPath GlyphPath(QChar c) {
    QPainterPath p;
    switch (c.unicode()) {
        case 'V':
            p.moveTo(0.6, -1.0);
            p.lineTo(3.0, 10.8);
            p.lineTo(5.4, -1.0);
            break;
        case 'X':
            p.moveTo(0.7, -1.0);
            p.lineTo(5.3, 11.0);
            p.moveTo(5.3, -1.0);
            p.lineTo(0.7, 11.0);
            break;
        case '9':
            // The bowl is a closed ellipse; the stroke that follows starts on its right edge at
            // mid-height and forms the tail.
            p.addEllipse(QRectF(0.9, 0.9, 4.2, 4.9));
            p.moveTo(5.1, 3.35);
            p.lineTo(5.1, 6.8);
            p.cubicTo(5.1, 8.5, 4.1, 9.1, 3.0, 9.1);
            p.lineTo(0.9, 9.1);
            break;
        case 'K':
            p.moveTo(0.9, -1.0);
            p.lineTo(0.9, 11.0);
            p.moveTo(5.9, -0.6);
            p.lineTo(1.0, 5.6);
            p.moveTo(2.7, 3.9);
            p.lineTo(5.7, 11.0);
            break;
        case 'R':
            p.moveTo(0.9, 11.0);
            p.lineTo(0.9, 0.9);
            p.lineTo(3.2, 0.9);
            p.cubicTo(6.0, 0.9, 6.0, 5.3, 3.2, 5.3);
            p.lineTo(0.9, 5.3);
            p.moveTo(3.0, 5.3);
            p.lineTo(5.5, 11.0);
            break;
        default:
            break;
    }
    return p;
}

// Draws `text` so that its glyph boxes fill `box` as far as the aspect ratio allows, centred.
void PaintLettering(QPainter& painter, const QRectF& box, const QString& text,
                    const QColor& colour) {
    const int n = static_cast<int>(text.size());
    if (n == 0) {
        return;
    }
    const double unitsWide = n * kGlyphWidth + (n - 1) * kGlyphGap;
    // The smaller of the two fits wins, so the row never leaves the box. At 24 px the box is 17.28
    // × 11.52 for "VX" (13.6 units): 1.27 by width against 1.152 by height, so the scale is 1.152
    // and the row is centred sideways.
    const double scale = std::min(box.width() / unitsWide, box.height() / kGlyphHeight);
    const double x0 = box.center().x() - unitsWide * scale / 2;
    const double y0 = box.center().y() - kGlyphHeight * scale / 2;

    // Saved and restored so the clip, transform and pen set here do not carry into what the caller
    // paints next.
    painter.save();
    // One glyph unit of slack on each side keeps the side strokes whole. The top and bottom edges
    // match the glyph box exactly and trim the strokes that overshoot it.
    painter.setClipRect(QRectF(x0 - scale, y0, (unitsWide + 2) * scale, kGlyphHeight * scale));
    painter.translate(x0, y0);
    painter.scale(scale, scale);
    // Flat caps end each stroke at its end point and leave the overshoot for the clip to cut.
    // Mitred joins keep corners such as the V's tip pointed, up to the limit of 3.
    QPen pen(colour, kStroke, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(3.0);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < n; ++i) {
        // Glyph i starts at i × 7.6 units, so the third starts at 15.2.
        painter.drawPath(GlyphPath(text[i]).translated(i * (kGlyphWidth + kGlyphGap), 0.0));
    }
    painter.restore();
}

// Paints three layers: the edge colour over the whole rect, the shine inset by e, and the plate
// body inset by e again at the top only. That leaves a shine strip e thick along the top. The
// radii shrink by e so the corners stay concentric.
void PaintPlate(QPainter& p, const QRectF& r, double radius) {
    p.setPen(Qt::NoPen);
    p.setBrush(kPlateEdge);
    p.drawRoundedRect(r, radius, radius);
    // At least one pixel: at 256 px the plate is 240.64 wide and e is about 5.01; at 16 px e is 1.
    const double e = std::max(1.0, r.width() / 48.0);
    const QRectF inner = r.adjusted(e, e, -e, -e);
    p.setBrush(kPlateShine);
    p.drawRoundedRect(inner, radius - e, radius - e);
    p.setBrush(kPlate);
    p.drawRoundedRect(inner.adjusted(0, e, 0, 0), radius - e, radius - e);
}

// Fader tracks with their caps across `zone`; the caps sit at the given heights (0 = top).
void PaintFaders(QPainter& p, const QRectF& zone, int count, const double* levels, int accent,
                 bool snap) {
    // count must be above zero and `levels` must hold at least count entries.
    const double pitch = zone.width() / count;
    const double trackW = std::max(1.0, pitch * 0.16);
    const double capW = pitch * 0.62;
    const double capH = std::max(2.0, zone.height() * 0.2);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        double cx = zone.left() + pitch * (i + 0.5);
        double trackX = cx - trackW / 2;
        double capX = cx - capW / 2;
        // Level 0 puts the cap's top at the zone's top, and level 1 puts its bottom at the zone's
        // bottom. At 16 px the zone starts at 3.04 and is 9.92 high with a 2 px cap, so level 0.7
        // gives 3.04 + 7.92 × 0.7 = 8.584, snapped to 9.
        double capY = zone.top() + (zone.height() - capH) * levels[i];
        double w = capW;
        double h = capH;
        // Rounding the cap's position and size and the track's x puts their edges on pixel
        // boundaries. The track width and the zone's top and height stay as computed.
        if (snap) {
            h = std::round(capH);
            trackX = std::round(trackX);
            capX = std::round(capX);
            capY = std::round(capY);
            w = std::round(capW);
        }
        p.setBrush(kTrack);
        p.drawRect(QRectF(trackX, zone.top(), trackW, zone.height()));
        // An index outside 0..count−1 leaves every cap in the cap colour.
        p.setBrush(i == accent ? kAccent : kCap);
        p.drawRoundedRect(QRectF(capX, capY, w, h), h * 0.2, h * 0.2);
    }
}

}  // namespace

QImage PaintModelBadge(int size) {
    if (size < 1) {
        return {};
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // Keeps the corners outside the rounded plate clear.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = size;

    // The thresholds are inclusive: 16 px and below shows only faders, 17–24 shows "VX", 25–32
    // shows small faders and the full name, and anything larger shows the mixer face.
    if (size <= 16) {
        // Just the faders.
        const QRectF plate(0, 0, s, s);
        PaintPlate(p, plate, s * 0.2);
        static const double levels[] = {0.7, 0.15, 0.45};
        PaintFaders(p, QRectF(s * 0.1, s * 0.19, s * 0.8, s * 0.62), 3, levels, 1, true);
    } else if (size <= 24) {
        // "VX" over an accent line.
        const QRectF plate(0, 0, s, s);
        PaintPlate(p, plate, s * 0.2);
        PaintLettering(p, QRectF(s * 0.14, s * 0.2, s * 0.72, s * 0.48), QStringLiteral("VX"),
                       kLettering);
        p.setPen(Qt::NoPen);
        p.setBrush(kAccent);
        // A whole-pixel bar two pixels high: at 24 px it sits at x 5, y 18 and is 14 wide.
        p.drawRect(QRectF(std::round(s * 0.2), std::round(s * 0.76), std::round(s * 0.6), 2.0));
    } else if (size <= 32) {
        // Small faders above the full name.
        const QRectF plate(0, 0, s, s);
        PaintPlate(p, plate, s * 0.18);
        static const double levels[] = {0.6, 0.1, 0.4, 0.8};
        PaintFaders(p, QRectF(s * 0.16, s * 0.14, s * 0.68, s * 0.4), 4, levels, 1, true);
        PaintLettering(p, QRectF(s * 0.08, s * 0.6, s * 0.84, s * 0.26), QStringLiteral("VX9KR"),
                       kLettering);
    } else {
        // The mixer face: faders above, the name below.
        const double m = s * 0.03;
        const QRectF plate(m, m, s - 2 * m, s - 2 * m);
        PaintPlate(p, plate, s * 0.16);
        static const double levels[] = {0.55, 0.15, 0.4, 0.7};
        // Snapping stays on through 64 px; at 256 the faders keep fractional positions.
        PaintFaders(p, QRectF(s * 0.2, s * 0.14, s * 0.6, s * 0.42), 4, levels, 1, size <= 64);
        p.setPen(Qt::NoPen);
        p.setBrush(kPlateShine);
        // At least one pixel high; 256 / 96 gives about 2.67.
        p.drawRect(QRectF(s * 0.14, s * 0.62, s * 0.72, std::max(1.0, s / 96.0)));
        PaintLettering(p, QRectF(s * 0.13, s * 0.68, s * 0.74, s * 0.18), QStringLiteral("VX9KR"),
                       kLettering);
    }
    // Ends painting before the image is returned, rather than when the painter is destroyed.
    p.end();
    return image;
}

// Each size in kModelBadgeSizes is painted on its own and added as a separate pixmap, so the icon
// holds one drawn image per size.
QIcon ModelBadgeIcon() {
    QIcon icon;
    for (const int size : kModelBadgeSizes) {
        icon.addPixmap(QPixmap::fromImage(PaintModelBadge(size)));
    }
    return icon;
}
