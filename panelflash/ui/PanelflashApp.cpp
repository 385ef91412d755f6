#include "panelflash/ui/PanelflashApp.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "panelflash/ui/PanelflashDlg.h"
#include "platform/ProgramFile.h"
#include "platform/SystemClock.h"
#include "platform/midi/MidiServiceFactory.h"
#include "platform/qt/SettingsStore.h"
#include "sim/SimulatedVx9kr.h"

int CPanelflashApp::InitInstance(int argc, char** argv) {
    const std::string program = QCoreApplication::applicationFilePath().toStdString();
    vx9kr::SettingsStore settings(vx9kr::ApplicationName(program));

    vx9kr::SystemClock clock;
    auto choice = vx9kr::midi::CreateMidiService(vx9kr::midi::ServiceChoiceFromEnvironment(), clock,
                                                 vx9kr::sim::SimulatedVx9kr());
    if (!choice) {
        QMessageBox::critical(nullptr, "Panelflash", QString::fromStdString(choice.Error()));
        return 1;
    }

    std::string commandLine;
    for (int i = 1; i < argc; ++i)
        commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
    CPanelflashDlg dialog(**choice, clock, settings, {commandLine, program});
    dialog.exec();
    return 0;
}
