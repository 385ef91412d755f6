// Paints the menu icons of the kit's Linux package from the programs' own artwork, in the layout
// of the hicolor icon theme: DIR/<size>x<size>/apps/<name>.png for every size given.
//   render-icons DIR SIZE...

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>

#include "artwork/ModelBadge.h"
#include "flashguide/art/StepPictures.h"

namespace {

// The virtual VX9KR wears the model badge with a signal mark in its corner, so that the menu
// tells the device on the screen apart from the loaders, which wear the plain badge.
QImage PaintVirtualDevice(int size) {
    QImage image = PaintModelBadge(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double diameter = size * 0.5;
    const QRectF disc(size - diameter, size - diameter, diameter, diameter);
    const double line = std::max(1.0, size / 24.0);
    painter.setPen(QPen(QColor(232, 236, 242), line));
    painter.setBrush(QColor(32, 140, 132));
    painter.drawEllipse(disc.adjusted(line / 2, line / 2, -line / 2, -line / 2));
    // One period of a sine across the disc's middle, where there are pixels enough to show it.
    if (size >= 24) {
        QPainterPath wave;
        const double left = disc.left() + diameter * 0.2;
        const double width = diameter * 0.6;
        for (int step = 0; step <= 24; ++step) {
            const double x = left + width * step / 24;
            const double y =
                disc.center().y() - diameter * 0.18 * std::sin(2 * std::numbers::pi * step / 24);
            if (step == 0)
                wave.moveTo(x, y);
            else
                wave.lineTo(x, y);
        }
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(wave);
    }
    painter.end();
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: render-icons DIR SIZE...\n");
        return 2;
    }
    // The build machine may have no display; the pictures need none.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    // The names that the desktop entries give as their Icon.
    const QIcon flashguide = FlashguideIcon();
    const struct {
        const char* name;
        std::function<QImage(int)> paint;
    } icons[] = {
        {"vx9kr-flashguide", [&](int size) { return flashguide.pixmap(size, size).toImage(); }},
        {"vx9kr-loader", PaintModelBadge},
        {"vx9kr-sim", PaintVirtualDevice},
    };

    for (int i = 2; i < argc; ++i) {
        bool number = false;
        const int size = QString(argv[i]).toInt(&number);
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(argv[1]).arg(size);
        if (!number || size < 1 || !QDir().mkpath(folder)) {
            std::fprintf(stderr, "render-icons: cannot make icons of size %s\n", argv[i]);
            return 1;
        }
        for (const auto& icon : icons) {
            const QImage image = icon.paint(size);
            const QString file = folder + QStringLiteral("/") + icon.name + QStringLiteral(".png");
            // A theme's size folder must hold pictures of exactly that size.
            if (image.size() != QSize(size, size) || !image.save(file)) {
                std::fprintf(stderr, "render-icons: cannot write %s\n", qPrintable(file));
                return 1;
            }
        }
    }
    return 0;
}
