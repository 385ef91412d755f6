// Makes the pictures of the two loaders' windows that the guide shows on Steps 2 and 5, from the
// loaders themselves, so that the guide never shows a window the operator will not see: each
// window as it opens from the guide, with the kit's firmware and the ports chosen, grabbed
// offscreen at the picture's size.
// Usage: make_loader_pictures OUTPUT-FOLDER DEMONSTRATION-IMAGE PANELFLASH-PROGRAM
// PANELFLASH-PROGRAM is where the kit has Panelflash: its ini file beside it decides what the
// window offers.

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <cstdio>

#include "flashguide/GuideIds.h"
#include "flashguide/LoaderPictureSizes.h"
#include "tools/loaderpictures/LoaderWindows.h"

namespace {

// The largest font with which `makeWindow` makes a window about the picture's size, so that it
// needs little or no scaling down, which would blur its text; what is left over is the window's
// background colour around it.
template <typename MakeWindow>
bool SavePicture(const MakeWindow& makeWindow, QSize size, const QString& path) {
    constexpr double kMostScaling = 1.12;
    for (int pixels = 12; pixels >= 6; --pixels) {
        QFont font = QApplication::font();
        font.setPixelSize(pixels);
        QApplication::setFont(font);
        const auto window = makeWindow();
        if (window->width() > size.width() * kMostScaling ||
            window->height() > size.height() * kMostScaling)
            continue;
        QPixmap grabbed = window->grab();
        if (grabbed.width() > size.width() || grabbed.height() > size.height())
            grabbed = grabbed.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QImage picture(size, QImage::Format_ARGB32_Premultiplied);
        picture.fill(window->palette().color(QPalette::Window));
        QPainter painter(&picture);
        painter.drawPixmap((size.width() - grabbed.width()) / 2,
                           (size.height() - grabbed.height()) / 2, grabbed);
        painter.end();
        const bool saved = picture.save(path);
        std::printf("%s %s (%d-pixel font)\n", saved ? "made" : "could not make", qPrintable(path),
                    pixels);
        return saved;
    }
    std::printf("no font makes %s small enough\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: make_loader_pictures OUTPUT-FOLDER DEMONSTRATION-IMAGE "
                     "PANELFLASH-PROGRAM\n");
        return 2;
    }
    const QDir output(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(output.path());
    CLoaderWindows windows(argv[3], argv[2]);
    const bool made =
        SavePicture([&] { return windows.Panelflash(); }, kPanelflashPicture,
                    output.filePath(QStringLiteral("%1.png").arg(IDB_STEP2_PANELFLASH))) &&
        SavePicture([&] { return windows.Coreflash(); }, kCoreflashPicture,
                    output.filePath(QStringLiteral("%1.png").arg(IDB_STEP5_COREFLASH)));
    return made ? 0 : 1;
}
