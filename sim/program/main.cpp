// vx9kr-sim: a virtual VX9KR on the system's MIDI service. See --help.

#include <QApplication>
#include <cstdio>
#include <memory>

#include "platform/SystemClock.h"
#include "platform/midi/MidiServiceFactory.h"
#include "platform/midi/RtMidiService.h"
#include "sim/program/FrontPanel.h"
#include "sim/program/HeadlessCommands.h"
#include "sim/program/SimOptions.h"
#include "sim/program/StateDump.h"

namespace {

using vx9kr::midi::RtMidiService;

int Fail(const std::string& why) {
    std::fprintf(stderr, "vx9kr-sim: %s\n", why.c_str());
    return 1;
}

// Without a display there is no front panel: a first look at the arguments tells which kind of
// application the program needs before Qt reads them.
bool NeedsNoDisplay(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--headless" || argument == "--dump" || argument == "--help" ||
            argument == "-h")
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const std::unique_ptr<QCoreApplication> application =
        NeedsNoDisplay(argc, argv) ? std::make_unique<QCoreApplication>(argc, argv)
                                   : std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("VELDRA VX9KR"));
    QCoreApplication::setApplicationName(QStringLiteral("vx9kr-sim"));
    QString message;
    int exitCode = 0;
    const std::optional<SimOptions> options =
        ParseSimOptions(QCoreApplication::arguments(), message, exitCode);
    if (!options) {
        std::fprintf(exitCode == 0 ? stdout : stderr, "%s\n", qPrintable(message));
        return exitCode;
    }

    std::optional<vx9kr::sim::DeviceState> kept;
    std::string why;
    if (!vx9kr::sim::LoadDeviceState(options->setup.stateFolder, kept, why))
        return Fail(why);
    vx9kr::sim::DeviceState state = kept ? *kept : vx9kr::sim::FreshDeviceState();
    if (options->dump) {
        std::printf("%s", DumpDeviceState(state).constData());
        return 0;
    }

    const std::string choice = vx9kr::midi::ServiceChoiceFromEnvironment();
    if (choice == "simulator")
        return Fail("the simulated device lives on a real MIDI service; VX9KR_MIDI names one");
    const auto service = RtMidiService::Create(choice == "system" ? "" : choice, why);
    if (!service)
        return Fail(why);
    // CoreMIDI shows a port by its own name alone; elsewhere the program's name comes first.
    const bool portsNamedAlone = service->Name() == "core";
    const RtMidiService::VirtualPortNames names{"VX9KR",
                                                portsNamedAlone ? "VX9KR MIDI IN" : "MIDI IN",
                                                portsNamedAlone ? "VX9KR MIDI OUT" : "MIDI OUT"};
    std::atomic<vx9kr::sim::VirtualVx9kr*> listening{nullptr};
    RtMidiService::VirtualPorts ports = service->OpenVirtualPorts(
        names,
        [&listening](const vx9kr::midi::ReceivedBuffer& buffer) {
            if (vx9kr::sim::VirtualVx9kr* device = listening.load(); device && buffer.complete)
                device->FromHost(buffer.bytes);
        },
        [](vx9kr::midi::SendOutcome) {}, why);
    if (!ports.input || !ports.output) {
        return Fail("the MIDI service " + service->Name() +
                    " offers no ports of a program's own (" + why + ")");
    }

    vx9kr::SystemClock clock;
    vx9kr::midi::MidiOutput& toHost = *ports.output;
    auto device = std::make_unique<vx9kr::sim::VirtualVx9kr>(
        clock, options->setup, std::move(state),
        [&toHost](std::vector<std::uint8_t> reply) { toHost.Send(reply); });
    listening = device.get();
    ports.input->Start();
    if (!device->SetPower(options->power, why))
        return Fail(why);

    const QString where =
        QStringLiteral("%1:%2 and %1:%3 on %4")
            .arg(QString::fromStdString(names.client), QString::fromStdString(names.input),
                 QString::fromStdString(names.output), QString::fromStdString(service->Name()));
    std::unique_ptr<HeadlessCommands> commands;
    std::unique_ptr<FrontPanel> panel;
    QuitOnTerminationSignals();
    if (options->headless) {
        commands = std::make_unique<HeadlessCommands>(*device);
        std::printf("vx9kr-sim: ready, %s\n", qPrintable(where));
        std::fflush(stdout);
    } else {
        panel = std::make_unique<FrontPanel>(*device, "MIDI ports: " + where);
        panel->show();
    }
    QCoreApplication::exec();

    // What arrives from now on reaches no device; what it holds is kept.
    ports.input->Close();
    listening = nullptr;
    const bool saved = device->Save(why);
    device.reset();
    ports.output->Close();
    return saved ? 0 : Fail("cannot keep the state: " + why);
}
