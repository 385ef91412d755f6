#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <cmath>

#include "flashguide/art/ArtParts.h"
#include "flashguide/art/PictureFamilies.h"

namespace vx9kr::art {

namespace {

// The panel is cut at its left end: a page may lay this picture over the right end of another,
// and then only plain metal lies on top of that one.
const QRectF kPanel(6.5, 58.5, 306.0, 182.0);
constexpr double kFanRadius = 46.0;
const QPointF kFans[] = {{104.0, 150.0}, {206.0, 150.0}};
const QPointF kModeSwitch(280.0, 112.0);
const QPointF kModeCallout(280.0, 26.0);

void PaintFan(QPainter& p, const QPointF& c) {
    // The dark opening with the fan's blades in the shadow behind a wire guard of rings and
    // spokes, held by four screws.
    p.setPen(QPen(kMetalEdge, 1.0));
    p.setBrush(kHole);
    p.drawEllipse(c, kFanRadius, kFanRadius);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(62, 68, 80));
    for (int i = 0; i < 7; ++i) {
        p.save();
        p.translate(c);
        p.rotate(i * 360.0 / 7);
        QPainterPath blade;
        blade.moveTo(0, -9.0);
        blade.cubicTo(14.0, -16.0, 30.0, -12.0, 40.0, -4.0);
        blade.cubicTo(30.0, -2.0, 18.0, 2.0, 8.0, 4.0);
        blade.closeSubpath();
        p.drawPath(blade);
        p.restore();
    }
    p.setBrush(QColor(88, 94, 106));
    p.drawEllipse(c, 12.0, 12.0);

    p.setPen(QPen(kSteel, 2.0));
    p.setBrush(Qt::NoBrush);
    for (const double r : {16.0, 26.0, 36.0, kFanRadius - 2.0}) {
        p.drawEllipse(c, r, r);
    }
    for (int i = 0; i < 4; ++i) {
        const double a = kPi / 4 + i * kPi / 2;
        const QPointF direction(std::cos(a), std::sin(a));
        p.drawLine(c + direction * 16.0, c + direction * (kFanRadius - 2.0));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kSteel);
    p.drawEllipse(c, 8.0, 8.0);

    const double screw = kFanRadius * 0.86;
    for (const QPointF corner : {QPointF(-1, -1), QPointF(1, -1), QPointF(1, 1), QPointF(-1, 1)}) {
        PaintScrew(p, c + corner * screw);
    }
}

void PaintModeSwitch(QPainter& p) {
    // A small round push button sunk in a dark collar, its name under it.
    p.setPen(QPen(kMetalEdge, 1.0));
    p.setBrush(kBezel);
    p.drawEllipse(kModeSwitch, 11.0, 11.0);
    p.setPen(QPen(QColor(70, 76, 88), 1.0));
    p.setBrush(kSteel);
    p.drawEllipse(kModeSwitch, 7.5, 7.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kSteelLight);
    p.drawEllipse(kModeSwitch - QPointF(1.5, 1.5), 3.0, 3.0);
    PaintLabel(p, QRectF(kModeSwitch.x() - 26.0, kModeSwitch.y() + 14.0, 52.0, 15.0),
               QStringLiteral("MODE"));
}

}  // namespace

QImage PaintFanPanel() {
    QImage image(320, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    PaintMetal(p, BrokenPlate(kPanel, Qt::LeftEdge));
    PaintScrew(p, QPointF(kPanel.right() - 10.0, kPanel.top() + 10.0));
    PaintScrew(p, QPointF(kPanel.right() - 10.0, kPanel.bottom() - 10.0));
    for (const QPointF& fan : kFans) {
        PaintFan(p, fan);
    }
    PaintModeSwitch(p);
    PaintCallout(p, kModeCallout, kModeSwitch - QPointF(0, 12.0), 'B');
    p.end();
    return image;
}

}  // namespace vx9kr::art
