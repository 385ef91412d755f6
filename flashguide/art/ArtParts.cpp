/*
 * Drawing helpers for the guide's step pictures, all working in the painter's current coordinates
 * and leaving the pen, brush and font they set on the painter. BrokenPlate builds an outline that
 * PaintMetal then fills with a vertical gradient; the other helpers each paint one small part
 * around a given point: a screw, a lettered callout with its leader line, an LED in one of three
 * states, an arrow or a bold label.
 */
#include "flashguide/art/ArtParts.h"

#include <QFont>
#include <QLineF>
#include <QLinearGradient>
#include <QPen>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace vx9kr::art {

namespace {

// Radius of a plate's rounded corners; the broken edge has none.
constexpr double kCorner = 6.0;

QFont LabelFont(int pixels) {
    // DejaVu is on every machine the kit is built on; elsewhere any bold sans will do.
    QFont font(QStringLiteral("DejaVu Sans"));
    // The style hint lets Qt choose another sans-serif face when the named family is missing.
    font.setStyleHint(QFont::SansSerif);
    // Pixel size rather than point size, so labels keep the same size in the painted image
    // whatever the screen.
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

}  // namespace

QPainterPath BrokenPlate(const QRectF& r, Qt::Edge brokenEdge) {
    // Walk clockwise from the top left; the broken edge is a gentle wave of four arcs, the others
    // are straight with rounded corners.
    const bool leftBroken = brokenEdge == Qt::LeftEdge;
    const double waveAmplitude = 4.0;
    const int arcs = 4;
    // For a plate 100 high each of the four arcs spans 25 units, its control point 4 units to one
    // side of the edge at the arc's middle, alternating sides from arc to arc.
    const double arcHeight = r.height() / arcs;
    QPainterPath path;
    // The start skips the top-left rounding only when the left edge is the broken one, since that
    // corner then belongs to the wave.
    path.moveTo(r.left() + (leftBroken ? 0.0 : kCorner), r.top());
    if (leftBroken) {
        path.lineTo(r.right() - kCorner, r.top());
        path.quadTo(r.topRight(), QPointF(r.right(), r.top() + kCorner));
        path.lineTo(r.right(), r.bottom() - kCorner);
        path.quadTo(r.bottomRight(), QPointF(r.right() - kCorner, r.bottom()));
        path.lineTo(r.left(), r.bottom());
        // Drawn bottom to top to continue the clockwise walk; the last arc, i = 0, ends at the
        // top-left corner where the path began.
        for (int i = arcs - 1; i >= 0; --i) {
            const double side = (i % 2 == 0) ? waveAmplitude : -waveAmplitude;
            path.quadTo(QPointF(r.left() + side, r.top() + arcHeight * (i + 0.5)),
                        QPointF(r.left(), r.top() + arcHeight * i));
        }
    } else {
        path.lineTo(r.right(), r.top());
        for (int i = 0; i < arcs; ++i) {
            const double side = (i % 2 == 0) ? waveAmplitude : -waveAmplitude;
            path.quadTo(QPointF(r.right() + side, r.top() + arcHeight * (i + 0.5)),
                        QPointF(r.right(), r.top() + arcHeight * (i + 1)));
        }
        path.lineTo(r.left() + kCorner, r.bottom());
        path.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - kCorner));
        path.lineTo(r.left(), r.top() + kCorner);
        path.quadTo(r.topLeft(), QPointF(r.left() + kCorner, r.top()));
    }
    path.closeSubpath();
    return path;
}

void PaintMetal(QPainter& p, const QPainterPath& outline) {
    const QRectF box = outline.boundingRect();
    // The gradient spans the outline's bounding box, so a shape of any height runs from the top
    // colour to the bottom one.
    QLinearGradient metal(box.topLeft(), box.bottomLeft());
    metal.setColorAt(0.0, kMetalTop);
    metal.setColorAt(1.0, kMetalBottom);
    p.setPen(QPen(kMetalEdge, 1.2));
    p.setBrush(metal);
    p.drawPath(outline);
}

void PaintScrew(QPainter& p, const QPointF& c) {
    p.setPen(QPen(kMetalEdge, 0.8));
    p.setBrush(kSteel);
    p.drawEllipse(c, 4.5, 4.5);
    p.setPen(QPen(kInkLight, 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-2.6, 0), c + QPointF(2.6, 0));
    p.drawLine(c + QPointF(0, -2.6), c + QPointF(0, 2.6));
}

void PaintLabel(QPainter& p, const QRectF& box, const QString& text, int flags, int pixels,
                const QColor& colour) {
    p.setFont(LabelFont(pixels));
    p.setPen(colour);
    p.drawText(box, flags, text);
}

void PaintCallout(QPainter& p, const QPointF& centre, const QPointF& target, char letter) {
    // The leader starts at the circle's rim, so the circle stays clean.
    const QLineF leader(centre, target);
    // pointAt takes a fraction of the line's length, so the radius divided by the length lands on
    // the rim: with a radius of 8 and a leader 40 long, t = 0.2. The target must lie outside the
    // circle.
    const QPointF rim = leader.pointAt(kCalloutRadius / leader.length());
    p.setPen(QPen(kCallout, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(rim, target);
    p.setPen(Qt::NoPen);
    p.setBrush(kCallout);
    p.drawEllipse(target, 2.6, 2.6);
    // A white ring keeps the circle apart from whatever it stands on.
    p.setPen(QPen(kCalloutText, 1.5));
    p.drawEllipse(centre, kCalloutRadius, kCalloutRadius);
    const QRectF box(centre.x() - kCalloutRadius, centre.y() - kCalloutRadius, 2 * kCalloutRadius,
                     2 * kCalloutRadius);
    PaintLabel(p, box.translated(0, 0.5), QString(QChar::fromLatin1(letter)), Qt::AlignCenter,
               kCalloutPixels, kCalloutText);
}

void PaintLed(QPainter& p, const QPointF& c, double radius, LedState state) {
    // The lens is 78% of the ring's radius: a radius of 10 gives a lens of 7.8, leaving a ring 2.2
    // wide.
    const double lens = radius * 0.78;
    if (state == LedState::Lit) {
        // A halo 1.7 radii wide, fading from partly to fully transparent, drawn first so the ring
        // and lens paint over its middle.
        QRadialGradient glow(c, radius * 1.7);
        glow.setColorAt(0.0, QColor(kLedLit.red(), kLedLit.green(), kLedLit.blue(), 150));
        glow.setColorAt(1.0, QColor(kLedLit.red(), kLedLit.green(), kLedLit.blue(), 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(c, radius * 1.7, radius * 1.7);
    }
    if (state == LedState::Flashing) {
        // Short rays fanning up and down; none to the sides, where the next LED stands.
        p.setPen(QPen(kLedLit, std::max(1.2, radius * 0.16), Qt::SolidLine, Qt::RoundCap));
        for (const int degrees : {55, 90, 125, 235, 270, 305}) {
            // Angles count counter-clockwise from the right, and sine is negated because screen y
            // grows downward, so 90 degrees points straight up; each ray runs from 1.25 to 1.7
            // radii, outside the ring.
            const double a = degrees * kPi / 180.0;
            const QPointF direction(std::cos(a), -std::sin(a));
            p.drawLine(c + direction * radius * 1.25, c + direction * radius * 1.7);
        }
    }
    p.setPen(QPen(kMetalEdge, 0.8));
    p.setBrush(kLedRing);
    p.drawEllipse(c, radius, radius);
    p.setPen(Qt::NoPen);
    const QRectF lensBox(c.x() - lens, c.y() - lens, 2 * lens, 2 * lens);
    if (state == LedState::Dark) {
        p.setBrush(kLedDark);
        p.drawEllipse(lensBox);
    } else {
        // The gradient's centre sits a quarter lens up and left, so the brightest spot is
        // off-centre.
        QRadialGradient light(c - QPointF(lens * 0.25, lens * 0.25), lens);
        light.setColorAt(0.0, kLedCore);
        light.setColorAt(0.7, kLedLit);
        p.setBrush(light);
        p.drawEllipse(lensBox);
        if (state == LedState::Flashing) {
            // The lower right half is dark: the LED is on and off by turns.
            p.setBrush(kLedDark);
            // Qt's angles are in sixteenths of a degree: the pie starts 45 degrees below the
            // right-hand horizontal and the negative span sweeps 180 degrees clockwise from there.
            p.drawPie(lensBox, -45 * 16, -180 * 16);
        }
    }
    // A translucent white highlight, up and left like the gradient's bright spot, drawn in every
    // state.
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawEllipse(c - QPointF(lens * 0.35, lens * 0.35), lens * 0.28, lens * 0.22);
}

void PaintArrow(QPainter& p, const QPointF& from, const QPointF& to) {
    const double head = 7.0;
    // back is a unit vector from the tip toward the tail, so along reaches 7 units back from the
    // tip and across is perpendicular at 0.6 of that, giving a head 7 long and 8.4 wide.
    const QLineF back = QLineF(to, from).unitVector();
    const QPointF along = (back.p2() - back.p1()) * head;
    const QPointF across(-along.y() * 0.6, along.x() * 0.6);
    p.setPen(QPen(kInkLight, 2.0, Qt::SolidLine, Qt::FlatCap));
    // The flat-capped shaft stops half a head short of the tip, under the head, so it never shows
    // past the point.
    p.drawLine(from, to + along * 0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kInkLight);
    QPainterPath tip;
    tip.moveTo(to);
    tip.lineTo(to + along + across);
    tip.lineTo(to + along - across);
    tip.closeSubpath();
    p.drawPath(tip);
}

}  // namespace vx9kr::art
