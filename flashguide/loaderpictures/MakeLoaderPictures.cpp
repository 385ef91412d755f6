// Makes the pictures of the two loaders' windows that the guide shows on Steps 2 and 5, from the
// loaders themselves, so that the guide never shows a window the operator will not see: each
// window as it opens from the guide, with the kit's firmware and the ports chosen, grabbed
// offscreen at the picture's size.
// Usage: make_loader_pictures OUTPUT-FOLDER DEMONSTRATION-IMAGE

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>

#include "coreflash/ui/CoreflashDlg.h"
#include "coreflash/ui/CoreflashTemplate.h"
#include "flashguide/GuideIds.h"
#include "flashguide/loaderpictures/LoaderPictureSizes.h"
#include "panelflash/ui/PanelflashDlg.h"
#include "platform/SystemClock.h"
#include "platform/midi/simulator/SimulatorService.h"
#include "platform/qt/ScratchSettingsRoot.h"
#include "sim/SimulatedVx9kr.h"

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
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_loader_pictures OUTPUT-FOLDER DEMONSTRATION-IMAGE\n");
        return 2;
    }
    const QDir output(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(output.path());
    QTemporaryDir config;
    const vx9kr::ScratchSettingsRoot settingsRoot(config.path());
    const std::string port = vx9kr::midi::SimulatorService::kPortName;
    const QString kit = QDir::toNativeSeparators(QStringLiteral("/VX9KR/"));
    vx9kr::SettingsStore panelflashSettings("Panelflash");
    panelflashSettings.WriteString("In", port);
    panelflashSettings.WriteString("Out", port);
    panelflashSettings.WriteString("Folder",
                                   (kit + QDir::toNativeSeparators("Data/LCD/")).toStdString());
    vx9kr::SettingsStore coreflashSettings("Coreflash");
    coreflashSettings.WriteString("In", port);
    coreflashSettings.WriteString("Out", port);
    // The real image, so that its version shows; the field then shows where the kit keeps it.
    coreflashSettings.WriteString("File", argv[2]);

    vx9kr::SystemClock clock;
    const vx9kr::midi::SimulatorSetup normal = vx9kr::sim::SimulatedVx9kr();
    vx9kr::midi::SimulatorService lcd(clock, normal.makeDevice(), normal.speed);
    const vx9kr::midi::SimulatorSetup boot = vx9kr::sim::SimulatedVx9krInBootMode();
    vx9kr::midi::SimulatorService main(clock, boot.makeDevice(), boot.speed);

    const QString image = kit + QDir::toNativeSeparators("Data/Main/vx9kr_v120.pgm");
    const bool made =
        SavePicture(
            [&] {
                return std::make_unique<CPanelflashDlg>(lcd, clock, panelflashSettings,
                                                        PanelflashStart{"", "Panelflash"});
            },
            kPanelflashPicture,
            output.filePath(QStringLiteral("%1.png").arg(IDB_STEP2_PANELFLASH))) &&
        SavePicture(
            [&] {
                auto coreflash = std::make_unique<CCoreflashDlg>(main, clock, coreflashSettings);
                vx9kr::ControlAs<QLineEdit>(*coreflash, IDC_FILE)->setText(image);
                return coreflash;
            },
            kCoreflashPicture, output.filePath(QStringLiteral("%1.png").arg(IDB_STEP5_COREFLASH)));
    return made ? 0 : 1;
}
