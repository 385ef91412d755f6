// vx9kr-sim: a virtual VX9KR on the system's MIDI service. See --help.

#include <QApplication>
#include <cstdio>
#include <iostream>
#include <memory>
#include <variant>

#include "platform/ProgramTrace.h"
#include "platform/SystemClock.h"
#include "platform/midi/MidiServiceFactory.h"
#include "platform/midi/PortMatch.h"
#include "platform/midi/SystemBackends.h"
#include "platform/midi/TracingService.h"
#include "sim/program/FrontPanel.h"
#include "sim/program/HeadlessCommands.h"
#include "sim/program/SimOptions.h"
#include "sim/program/StateDump.h"

namespace {

using vx9kr::midi::RtMidiService;

int Fail(const std::string& why, int exitCode = 1) {
    std::fprintf(stderr, "vx9kr-sim: %s\n", why.c_str());
    return exitCode;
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

// The device's pair of ports on the system's MIDI service, and the service that holds them.
struct DevicePorts {
    std::unique_ptr<vx9kr::midi::MidiService> service;
    std::unique_ptr<vx9kr::midi::MidiInput> input;
    std::unique_ptr<vx9kr::midi::MidiOutput> output;
    std::string where;  // "<in> and <out> on <service>"
};

// On JACK the kit's own backend puts both ports into one client, "VX9KR"; RtMidi serves ALSA and
// CoreMIDI, where the ports carry the device's name (CoreMIDI shows a port by its name alone).
vx9kr::Result<DevicePorts> OpenDevicePorts(const std::string& choice,
                                           vx9kr::midi::ReceiveHandler onReceive) {
    const auto sent = [](vx9kr::midi::SendOutcome) {};
#ifdef VX9KR_WITH_JACK
    const bool system = choice.empty() || choice == "system";
#ifdef __linux__
    // A sequencer that cannot be asked (its library is missing) is none.
    const vx9kr::midi::LoadedBackend<vx9kr::midi::RtMidiBackend> sequencer =
        vx9kr::midi::LoadRtMidiBackend();
    const bool noSequencer = !sequencer || !(*sequencer)->sequencerReachable();
#else
    const bool noSequencer = false;
#endif
    if (choice == "jack" || (system && noSequencer)) {
        const vx9kr::midi::LoadedBackend<vx9kr::midi::JackBackend> jack =
            vx9kr::midi::LoadJackBackend();
        if (!jack)
            return vx9kr::Failure{jack.Error()};
        auto service = (*jack)->create("VX9KR");
        if (!service)
            return vx9kr::Failure{service.Error()};
        auto opened =
            (*jack)->openVirtualPorts(**service, "MIDI IN", "MIDI OUT", std::move(onReceive), sent);
        if (!opened)
            return vx9kr::Failure{opened.Error()};
        return DevicePorts{std::move(*service), std::move(opened->input), std::move(opened->output),
                           "VX9KR:MIDI IN and VX9KR:MIDI OUT on jack"};
    }
#endif
    const vx9kr::midi::LoadedBackend<vx9kr::midi::RtMidiBackend> rtmidi =
        vx9kr::midi::LoadRtMidiBackend();
    if (!rtmidi)
        return vx9kr::Failure{rtmidi.Error()};
    auto created = (*rtmidi)->create(choice == "system" ? "" : choice);
    if (!created)
        return vx9kr::Failure{created.Error()};
    std::unique_ptr<vx9kr::midi::MidiService> service = std::move(*created);
    const bool alone = service->Name() == "core";
    const RtMidiService::VirtualPortNames names{"VX9KR", alone ? "VX9KR MIDI IN" : "MIDI IN",
                                                alone ? "VX9KR MIDI OUT" : "MIDI OUT"};
    auto opened = (*rtmidi)->openVirtualPorts(*service, names, std::move(onReceive), sent);
    if (!opened) {
        return vx9kr::Failure{"the MIDI service " + service->Name() +
                              " offers no ports of a program's own (" + opened.Error() +
                              "); name two of the system's ports with --in and --out"};
    }
    const std::string prefix = alone ? "" : names.client + ":";
    std::string where =
        prefix + names.input + " and " + prefix + names.output + " on " + service->Name();
    return DevicePorts{std::move(service), std::move(opened->input), std::move(opened->output),
                       std::move(where)};
}

// The system's MIDI service chosen as `vx9kr-flash` chooses it, once it reaches ports.
vx9kr::midi::ServiceChoice ReachableService(const std::string& choice, vx9kr::Clock& clock) {
    vx9kr::midi::ServiceChoice chosen = vx9kr::midi::CreateMidiService(choice, clock, {});
    if (!chosen)
        return chosen;
    if (const vx9kr::Result<void> reachable = (*chosen)->Reachable(); !reachable)
        return vx9kr::Failure{reachable.Error()};
    return chosen;
}

// Two of the system's ports, chosen by name as `vx9kr-flash` chooses them, on their service: where
// the service offers no ports of a program's own (WinMM), the device sits at the far ends of two
// virtual cables whose near ends the kit takes.
struct NamedPorts {
    std::unique_ptr<vx9kr::midi::MidiService> service;
    vx9kr::midi::PortInfo input;
    vx9kr::midi::PortInfo output;
};

vx9kr::Result<DevicePorts> OpenSystemPorts(NamedPorts named,
                                           vx9kr::midi::ReceiveHandler onReceive) {
    vx9kr::midi::Opened<vx9kr::midi::MidiInput> in =
        named.service->OpenInput(named.input.number, std::move(onReceive));
    if (!in)
        return vx9kr::Failure{"'" + named.input.name + "': " + in.Error()};
    vx9kr::midi::Opened<vx9kr::midi::MidiOutput> out =
        named.service->OpenOutput(named.output.number, [](vx9kr::midi::SendOutcome) {});
    if (!out)
        return vx9kr::Failure{"'" + named.output.name + "': " + out.Error()};
    std::string where =
        named.input.name + " and " + named.output.name + " on " + named.service->Name();
    return DevicePorts{std::move(named.service), std::move(*in), std::move(*out), std::move(where)};
}

int main(int argc, char** argv) {
    const std::unique_ptr<QCoreApplication> application =
        NeedsNoDisplay(argc, argv) ? std::make_unique<QCoreApplication>(argc, argv)
                                   : std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("VELDRA VX9KR"));
    QCoreApplication::setApplicationName(QStringLiteral("vx9kr-sim"));
    const std::variant<SimOptions, SimEarlyEnd> parsed =
        ParseSimOptions(QCoreApplication::arguments());
    if (const auto* end = std::get_if<SimEarlyEnd>(&parsed)) {
        std::fprintf(end->exitCode == 0 ? stdout : stderr, "%s\n", qPrintable(end->message));
        return end->exitCode;
    }
    const SimOptions& options = std::get<SimOptions>(parsed);

    const vx9kr::Result<std::optional<vx9kr::sim::DeviceState>> kept =
        vx9kr::sim::LoadDeviceState(options.setup.stateFolder);
    if (!kept)
        return Fail(kept.Error());
    vx9kr::sim::DeviceState state = *kept ? **kept : vx9kr::sim::FreshDeviceState();
    if (options.dump) {
        std::printf("%s", DumpDeviceState(state).constData());
        return 0;
    }

    // The device's own ports in the trace: what reached its MIDI IN, what left its MIDI OUT.
    const vx9kr::ProgramTrace trace(vx9kr::TraceFileFromEnvironment(), "vx9kr-sim", VX9KR_VERSION,
                                    std::cerr);
    vx9kr::SystemClock clock;
    std::atomic<vx9kr::sim::VirtualVx9kr*> listening{nullptr};
    vx9kr::midi::ReceiveHandler fromHost = [&listening](const vx9kr::midi::ReceivedBuffer& buffer) {
        if (vx9kr::sim::VirtualVx9kr* device = listening.load(); device && buffer.complete)
            device->FromHost(buffer.bytes);
    };
    if (trace.File())
        fromHost = vx9kr::midi::TracedReceiver(std::move(fromHost), trace.File(), "MIDI IN");
    const std::string choice = vx9kr::midi::ServiceChoiceFromEnvironment();
    if (choice == "simulator")
        return Fail("the simulated device lives on a real MIDI service; VX9KR_MIDI names one");
    std::optional<NamedPorts> named;
    if (!options.input.empty()) {
        vx9kr::midi::ServiceChoice service = ReachableService(choice, clock);
        if (!service)
            return Fail(service.Error());
        const std::vector<vx9kr::midi::PortInfo> inputs = (*service)->Inputs();
        const std::vector<vx9kr::midi::PortInfo> outputs = (*service)->Outputs();
        const vx9kr::midi::PortMatch input = vx9kr::midi::MatchPort(inputs, options.input);
        const vx9kr::midi::PortMatch output = vx9kr::midi::MatchPort(outputs, options.output);
        // A name that begins several ports' names: the command line is at fault, not the service.
        if (!input.port) {
            return Fail(vx9kr::midi::DescribeNoChoice(input, "input", options.input, inputs),
                        input.ambiguous.empty() ? 1 : 2);
        }
        if (!output.port) {
            return Fail(vx9kr::midi::DescribeNoChoice(output, "output", options.output, outputs),
                        output.ambiguous.empty() ? 1 : 2);
        }
        named = NamedPorts{std::move(*service), *input.port, *output.port};
    }
    vx9kr::Result<DevicePorts> opened =
        named ? OpenSystemPorts(std::move(*named), fromHost) : OpenDevicePorts(choice, fromHost);
    if (!opened)
        return Fail(opened.Error());
    DevicePorts& ports = *opened;
    if (trace.File()) {
        trace.Note("ports " + ports.where);
        ports.output = vx9kr::midi::TracedOutput(std::move(ports.output), trace.File(), "MIDI OUT");
    }

    vx9kr::midi::MidiOutput& toHost = *ports.output;
    auto device = std::make_unique<vx9kr::sim::VirtualVx9kr>(
        clock, options.setup, std::move(state),
        [&toHost](std::vector<std::uint8_t> reply) { toHost.Send(reply); });
    listening = device.get();
    ports.input->Start();
    if (const vx9kr::Result<void> switched = device->SetPower(options.power); !switched)
        return Fail(switched.Error());

    const QString where = QString::fromStdString(ports.where);
    std::unique_ptr<HeadlessCommands> commands;
    std::unique_ptr<FrontPanel> panel;
    QuitOnTerminationSignals();
    if (options.headless) {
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
    const vx9kr::Result<void> saved = device->Save();
    device.reset();
    ports.output->Close();
    return saved ? 0 : Fail("cannot keep the state: " + saved.Error());
}
