// Takes Coreflash's pictures for a person to look at: the dialog as it opens, during a load of the
// demonstration image into the simulated device, after it, its About box and its file picker.
// Run by scripts/screenshots.

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "coreflash/ui/CoreflashDlg.h"
#include "coreflash/ui/CoreflashTemplate.h"
#include "harness/Screenshot.h"
#include "platform/SystemClock.h"
#include "platform/midi/simulator/SimulatorService.h"
#include "platform/qt/ScratchSettingsRoot.h"
#include "sim/SimulatedVx9kr.h"

namespace {

// Once the dialog is modal or a load runs, the tour goes on from a timer: it takes the picture of
// whatever window is on top, and then lets `next` close it or go on.
void WhenShown(int delayMs, const QString& folder, const char* name, bool& saved,
               std::function<void(QWidget&)> next) {
    QTimer::singleShot(delayMs, [=, &saved] {
        QWidget* top = QApplication::activeModalWidget();
        if (!top)
            top = QApplication::activeWindow();
        if (!top) {
            saved = false;
            return;
        }
        saved = SaveScreenshot(*top, folder, name) && saved;
        next(*top);
    });
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: coreflash_screenshots IMAGE.pgm OUTPUT-FOLDER\n");
        return 2;
    }
    const QString image = QDir::toNativeSeparators(QDir(argv[1]).absolutePath());
    const QString output = argv[2];
    QDir().mkpath(output);

    QTemporaryDir config;
    const vx9kr::ScratchSettingsRoot settingsRoot(config.path());
    vx9kr::SettingsStore settings("Coreflash");
    settings.WriteString("In", vx9kr::midi::SimulatorService::kPortName);
    settings.WriteString("Out", vx9kr::midi::SimulatorService::kPortName);
    settings.WriteString("File", image.toStdString());

    vx9kr::SystemClock clock;
    const vx9kr::midi::SimulatorSetup boot = vx9kr::sim::SimulatedVx9krInBootMode();
    vx9kr::midi::SimulatorService service(clock, boot.makeDevice(), boot.speed);
    CCoreflashDlg dialog(service, clock, settings);
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog))
        return 1;
    QTest::qWait(300);
    bool saved = SaveScreenshot(dialog, output, "1-start.png");

    // During the load: once the bar is half way through the first region's loading.
    auto* status = vx9kr::ControlAs<QLabel>(dialog, IDC_STATUS);
    auto* bar = vx9kr::ControlAs<QProgressBar>(dialog, IDC_PROGRESS);
    bool duringTaken = false;
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (!duringTaken && status->text().startsWith("Loading....") &&
            !status->text().contains("(  0%)")) {
            duringTaken = true;
            saved = SaveScreenshot(dialog, output, "2-loading.png") && saved;
        }
    });
    during.start(50);
    dialog.OnLoad();
    during.stop();
    saved = duringTaken && saved;
    QTest::qWait(300);
    saved = SaveScreenshot(dialog, output, "3-complete.png") && saved;
    std::printf("status: %s (bar %d of %d)\n", qPrintable(status->text()), bar->value(),
                bar->maximum());

    WhenShown(400, output, "4-about.png", saved,
              [](QWidget& about) { QMetaObject::invokeMethod(&about, "accept"); });
    for (QAction* action : dialog.actions()) {
        if (action->text() == IDS_ABOUTBOX)
            action->trigger();
    }

    WhenShown(800, output, "5-file-picker.png", saved,
              [](QWidget& picker) { QMetaObject::invokeMethod(&picker, "reject"); });
    dialog.OnBrowse();
    return saved ? 0 : 1;
}
