#include "flashguide/art/StepPictures.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QPointF>
#include <algorithm>
#include <cmath>

#include "artwork/ModelBadge.h"
#include "flashguide/art/PictureFamilies.h"

namespace {

const QColor kArrow(40, 166, 70);
const QColor kArrowRim(255, 255, 255);

// The update arrow, pointing up, in a square of side `box` whose top left corner is `origin`.
// In the small sizes its edges fall on whole pixels, so that it stays crisp; the tip stays on the
// shaft's middle.
QPainterPath UpdateArrow(const QPointF& origin, double box, bool snap) {
    const auto at = [&](double u) { return snap ? std::round(u * box) : u * box; };
    const double shoulder = at(0.5);
    const double shaftLeft = at(0.3);
    const double shaftRight = box - shaftLeft;
    QPainterPath arrow;
    arrow.moveTo(box / 2, 0);
    arrow.lineTo(box, shoulder);
    arrow.lineTo(shaftRight, shoulder);
    arrow.lineTo(shaftRight, box);
    arrow.lineTo(shaftLeft, box);
    arrow.lineTo(shaftLeft, shoulder);
    arrow.lineTo(0, shoulder);
    arrow.closeSubpath();
    return arrow.translated(origin);
}

// Icon 128 at one size: the model badge with a green upward arrow over its lower right corner.
// The arrow takes a larger share of the small sizes, where it would be lost otherwise.
QImage PaintIconImage(int size) {
    QImage image = PaintModelBadge(size);
    const double s = size;
    const bool small = size <= 32;
    double box = s * 0.44;
    if (small) {
        // An odd width puts the tip on a pixel's middle.
        box = std::round(s * 0.56);
        box += std::fmod(box, 2.0) == 0.0 ? 1.0 : 0.0;
    }
    const double rim = std::max(1.0, s / 40.0);
    const QPointF origin(s - rim - box, s - rim - box);
    const QPainterPath arrow = UpdateArrow(origin, box, small);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kArrowRim, 2 * rim, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(kArrowRim);
    p.drawPath(arrow);
    p.setPen(Qt::NoPen);
    p.setBrush(kArrow);
    p.drawPath(arrow);
    p.end();
    return image;
}

}  // namespace

QImage PaintStepPicture(int id) {
    using vx9kr::art::ConnectorCallouts;
    switch (id) {
        case IDB_HEADER:
            return PaintModelBadge(49);
        case IDB_STEP1_PANEL:
        case IDB_STEP7_PANEL:
            return vx9kr::art::PaintConnectorPanel(ConnectorCallouts{'A', 'B'});
        case IDB_STEP4_PANEL:
            // Step 4 shows the fan panel beside this one, with the Mode switch as (B); the LEDs
            // take the next letter.
            return vx9kr::art::PaintConnectorPanel(ConnectorCallouts{'A', 'C'});
        case IDB_STEP8_PANEL:
            return vx9kr::art::PaintConnectorPanel(ConnectorCallouts{'A', std::nullopt});
        case IDB_STEP4_REAR:
            return vx9kr::art::PaintFanPanel();
        case IDI_LED_UPDATING:
            return vx9kr::art::PaintLedsUpdating();
        case IDI_LED_STARTING:
            return vx9kr::art::PaintLedsStarting();
        default:
            return {};
    }
}

QSize StepPictureSize(int id) {
    switch (id) {
        case IDB_HEADER:
            return {49, 49};
        case IDB_STEP1_PANEL:
        case IDB_STEP4_PANEL:
        case IDB_STEP4_REAR:
        case IDB_STEP7_PANEL:
        case IDB_STEP8_PANEL:
            return {320, 300};
        case IDI_LED_UPDATING:
            return {269, 54};
        case IDI_LED_STARTING:
            return {263, 66};
        default:
            return {};
    }
}

QIcon FlashguideIcon() {
    QIcon icon;
    for (const int size : kModelBadgeSizes) {
        icon.addPixmap(QPixmap::fromImage(PaintIconImage(size)));
    }
    return icon;
}
