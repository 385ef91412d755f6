// Takes the virtual VX9KR's pictures for a person to look at: its front panel switched off, during
// a normal start, in boot mode, and beside the guide's Step 4, as an operator rehearsing an update
// sees them. Run by scripts/screenshots.

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "flashguide/WizardSheet.h"
#include "harness/Screenshot.h"
#include "platform/SystemClock.h"
#include "sim/program/FrontPanel.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: sim_screenshots OUTPUT-FOLDER\n");
        return 2;
    }
    const QString output = argv[1];
    QDir().mkpath(output);

    QTemporaryDir state;
    vx9kr::SystemClock clock;
    vx9kr::sim::VirtualVx9krSetup setup;
    setup.stateFolder = state.path().toStdString();
    // A tenth of the guide's times: the LEDs' succession starts two seconds after switching on.
    setup.ledTimeScale = 0.1;
    vx9kr::sim::VirtualVx9kr device(clock, setup, vx9kr::sim::FreshDeviceState(),
                                    [](std::vector<std::uint8_t>) {});
    FrontPanel panel(device, "MIDI ports: VX9KR:MIDI IN and VX9KR:MIDI OUT on jack");
    panel.show();
    if (!QTest::qWaitForWindowExposed(&panel))
        return 1;
    QTest::qWait(300);
    bool saved = SaveScreenshot(panel, output, "1-front-panel-off.png");

    // The operator's hands: the switches are the panel's buttons.
    const auto buttons = panel.findChildren<QPushButton*>();
    QPushButton* power = buttons.value(0);
    QPushButton* mode = buttons.value(1);
    if (!power || !mode)
        return 1;
    power->click();
    QTest::qWait(2250);
    saved = SaveScreenshot(panel, output, "2-front-panel-starting.png") && saved;
    power->click();
    mode->click();
    power->click();
    QTest::qWait(500);
    saved = SaveScreenshot(panel, output, "3-front-panel-boot-mode.png") && saved;

    // The rehearsal: the guide at Step 4, the device switched on in boot mode beside it.
    CWizardSheet sheet("", QDir(output).filePath("Flashguide").toStdString());
    sheet.SetActivePage(2);
    sheet.move(0, 0);
    sheet.show();
    if (!QTest::qWaitForWindowExposed(&sheet))
        return 1;
    panel.move(sheet.frameGeometry().right() + 12, 0);
    panel.raise();
    QTest::qWait(600);
    const QRect both = sheet.frameGeometry().united(panel.frameGeometry());
    const QPixmap picture =
        sheet.screen()->grabWindow(0, both.x(), both.y(), both.width(), both.height());
    const QString path = QDir(output).filePath("4-rehearsal.png");
    const bool rehearsal = picture.save(path);
    std::printf("%s %s\n", rehearsal ? "saved" : "could not save", qPrintable(path));
    return saved && rehearsal ? 0 : 1;
}
