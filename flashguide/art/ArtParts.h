#pragma once

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

// The parts that the guide's step pictures share: one palette, the metal plate the panels are
// made of, lettering, callouts and the LED symbol. Drawn alike in every picture so that the
// operator recognises the same switch or LED from one page to the next.
namespace vx9kr::art {

// Palette: a light grey metal, dark slate lettering, red callouts that stand out from both, and
// green LEDs.
inline const QColor kMetalTop(232, 235, 239);
inline const QColor kMetalBottom(204, 209, 216);
inline const QColor kMetalEdge(118, 126, 138);
inline const QColor kInk(38, 44, 56);
inline const QColor kInkLight(98, 108, 124);
inline const QColor kHole(34, 38, 46);
inline const QColor kBezel(64, 70, 80);
inline const QColor kSteel(176, 182, 192);
inline const QColor kSteelLight(222, 226, 232);
inline const QColor kCallout(204, 42, 36);
inline const QColor kCalloutText(255, 255, 255);
inline const QColor kLedDark(62, 80, 66);
inline const QColor kLedLit(52, 214, 64);
inline const QColor kLedCore(206, 255, 190);
inline const QColor kLedRing(150, 156, 166);

// Lettering on the panels; cap height about 8.5 pixels, so it reads at the pictures' own size.
inline constexpr int kLabelPixels = 12;
// The letters in the callouts' circles; cap height about 11 pixels.
inline constexpr int kCalloutPixels = 16;
inline constexpr double kCalloutRadius = 12.0;

inline constexpr double kPi = 3.14159265358979323846;

enum class LedState { Dark, Flashing, Lit };

// A panel cut out of a larger one: rounded corners, except along `brokenEdge` (Qt::LeftEdge or
// Qt::RightEdge), which is a wavy break line to say that the panel goes on there.
QPainterPath BrokenPlate(const QRectF& r, Qt::Edge brokenEdge);

// Fills `outline` as brushed metal, lighter at the top, with a thin dark rim.
void PaintMetal(QPainter& p, const QPainterPath& outline);

// A countersunk cross-head screw.
void PaintScrew(QPainter& p, const QPointF& c);

// Bold sans lettering, `pixels` high, placed in `box` by `flags` (Qt::Alignment).
void PaintLabel(QPainter& p, const QRectF& box, const QString& text, int flags = Qt::AlignCenter,
                int pixels = kLabelPixels, const QColor& colour = kInk);

// A circled letter at `centre` with a thin leader to `target`, which gets a small dot so that it
// is clear which end points at the part.
void PaintCallout(QPainter& p, const QPointF& centre, const QPointF& target, char letter);

// One LED as seen from the front: a chrome ring around the lens. A flashing one is lit on one
// half only and has short rays; a lit one glows all over.
void PaintLed(QPainter& p, const QPointF& c, double radius, LedState state);

// A plain arrow from `from` to `to`, for reading a sequence of pictures left to right.
void PaintArrow(QPainter& p, const QPointF& from, const QPointF& to);

}  // namespace vx9kr::art
