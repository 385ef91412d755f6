// Takes Panelflash's pictures for a person to look at: the dialog with its log hidden and shown,
// during an update of the simulated device, after it, and its folder picker. Run by
// scripts/screenshots.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "harness/DialogDriver.h"
#include "harness/Screenshot.h"
#include "panelflash/ui/PanelflashDlg.h"
#include "panelflash/ui/PanelflashTemplate.h"
#include "platform/SystemClock.h"
#include "platform/midi/simulator/SimulatorService.h"
#include "platform/qt/ScratchSettingsRoot.h"
#include "sim/SimulatedVx9kr.h"
#include "sim/lcd/LcdCpuModel.h"

namespace {

// Serves events until `done` holds, for at most `limitMs`.
bool WaitFor(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() > limitMs)
            return false;
        QTest::qWait(20);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: panelflash_screenshots LCD-FOLDER OUTPUT-FOLDER\n");
        return 2;
    }
    const QString lcdFolder =
        QDir::toNativeSeparators(QDir(argv[1]).absolutePath()) + QDir::separator();
    const QString output = argv[2];
    QDir().mkpath(output);

    QTemporaryDir config;
    const vx9kr::ScratchSettingsRoot settingsRoot(config.path());
    vx9kr::SettingsStore settings("Panelflash");
    settings.WriteString("In", vx9kr::midi::SimulatorService::kPortName);
    settings.WriteString("Out", vx9kr::midi::SimulatorService::kPortName);
    settings.WriteString("Folder", lcdFolder.toStdString());
    settings.WriteString("FOLDER00", lcdFolder.toStdString());

    vx9kr::SystemClock clock;
    vx9kr::sim::LcdCpuBehaviour behaviour;
    behaviour.busyAnswersPerWait = {3, 1, 1, 1, 1, 1};
    auto device = std::make_shared<vx9kr::sim::LcdCpuModel>(behaviour);
    vx9kr::midi::SimulatorService service(clock, device, vx9kr::sim::SimulatedVx9kr().speed);
    CPanelflashDlg dialog(service, clock, settings,
                          {"", QDir(config.path()).filePath("Panelflash").toStdString()});
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog))
        return 1;

    bool saved = SaveScreenshot(dialog, output, "1-log-hidden.png");
    dialog.OnDetail();
    QTest::qWait(200);
    saved = SaveScreenshot(dialog, output, "2-log-shown.png") && saved;

    BoxAnswerer boxes;
    boxes.Expect(QMessageBox::Ok);
    dialog.OnOK();
    auto* status = vx9kr::ControlAs<QLabel>(dialog, IDC_STATUS);
    if (!WaitFor(
            [&] { return status->text().contains("pi57") && status->text().contains("Total 5"); },
            120000)) {
        return 1;
    }
    saved = SaveScreenshot(dialog, output, "3-running.png") && saved;

    if (!WaitFor([&] { return !dialog.IsRunning() && status->text().contains("Complete!"); },
                 180000)) {
        return 1;
    }
    // The picture is taken from the screen, which shows the window's end once it has painted it:
    // under Wine one was taken of the last step's status line and the inputs still greyed.
    QTest::qWait(300);
    saved = SaveScreenshot(dialog, output, "4-complete.png") && saved;

    // The folder picker, opened at the folder in the box.
    QTimer::singleShot(500, [&] {
        if (QWidget* picker = QApplication::activeModalWidget()) {
            saved = SaveScreenshot(*picker, output, "5-folder-picker.png") && saved;
            QMetaObject::invokeMethod(picker, "reject", Qt::QueuedConnection);
        }
    });
    dialog.OnBrowseFolder();
    return saved ? 0 : 1;
}
