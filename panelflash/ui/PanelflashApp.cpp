/*
 * Starts Panelflash. It sets up settings and a trace named after the program file, then creates
 * the MIDI service the environment asks for, with a simulated device on hand. The service is
 * wrapped by the trace, and the main dialog then runs modally with the program's arguments.
 */
#include "panelflash/ui/PanelflashApp.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <iostream>

#include "panelflash/ui/PanelflashDlg.h"
#include "panelflash/ui/PanelflashTrace.h"
#include "platform/ProgramFile.h"
#include "platform/ProgramTrace.h"
#include "platform/SystemClock.h"
#include "platform/midi/MidiServiceFactory.h"
#include "platform/qt/SettingsStore.h"
#include "sim/SimulatedVx9kr.h"

int CPanelflashApp::InitInstance(int argc, char** argv) {
    const std::string program = QCoreApplication::applicationFilePath().toStdString();
    const std::string name = vx9kr::ApplicationName(program);
    vx9kr::SettingsStore settings(name);
    const vx9kr::ProgramTrace trace(vx9kr::TraceFileFromEnvironment(), name, VX9KR_VERSION,
                                    std::cerr);

    vx9kr::SystemClock clock;
    auto choice = vx9kr::midi::CreateMidiService(vx9kr::midi::ServiceChoiceFromEnvironment(), clock,
                                                 vx9kr::sim::SimulatedVx9kr());
    // When no service can be made, the error is shown and the program exits with 1 before any
    // window opens.
    if (!choice) {
        QMessageBox::critical(nullptr, "Panelflash", QString::fromStdString(choice.Error()));
        return 1;
    }
    const std::unique_ptr<vx9kr::midi::MidiService> service = trace.Wrap(std::move(*choice));

    // The arguments after the program name are joined with single spaces, e.g. {prog, "/a", "b"}
    // gives "/a b"; the dialog finds its ini file from this text.
    std::string commandLine;
    for (int i = 1; i < argc; ++i)
        commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
    CPanelflashDlg dialog(*service, clock, settings, {commandLine, program});
    // The trace is declared before the dialog, so it outlives every note made at a run's end.
    TraceRuns(dialog, trace);
    dialog.exec();
    return 0;
}
