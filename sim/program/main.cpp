// vx9kr-sim: a virtual VX9KR on the system's MIDI service. See --help.

#include <QApplication>
#include <cstdio>
#include <memory>

#include "platform/SystemClock.h"
#include "platform/midi/MidiServiceFactory.h"
#include "platform/midi/PortMatch.h"
#include "platform/midi/SystemBackends.h"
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
    // No ports because --in or --out names several: the command line is at fault, not the service.
    bool usage = false;
};

// On JACK the kit's own backend puts both ports into one client, "VX9KR"; RtMidi serves ALSA and
// CoreMIDI, where the ports carry the device's name (CoreMIDI shows a port by its name alone).
DevicePorts OpenDevicePorts(const std::string& choice, vx9kr::midi::ReceiveHandler onReceive,
                            std::string& why) {
    DevicePorts ports;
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
        if (!jack) {
            why = jack.Error();
            return ports;
        }
        auto service = (*jack)->create("VX9KR");
        if (!service) {
            why = service.Error();
            return ports;
        }
        auto opened =
            (*jack)->openVirtualPorts(**service, "MIDI IN", "MIDI OUT", std::move(onReceive), sent);
        if (!opened) {
            why = opened.Error();
            return ports;
        }
        ports = {std::move(*service), std::move(opened->input), std::move(opened->output),
                 "VX9KR:MIDI IN and VX9KR:MIDI OUT on jack"};
        return ports;
    }
#endif
    const vx9kr::midi::LoadedBackend<vx9kr::midi::RtMidiBackend> rtmidi =
        vx9kr::midi::LoadRtMidiBackend();
    if (!rtmidi) {
        why = rtmidi.Error();
        return ports;
    }
    auto created = (*rtmidi)->create(choice == "system" ? "" : choice);
    if (!created) {
        why = created.Error();
        return ports;
    }
    std::unique_ptr<vx9kr::midi::MidiService> service = std::move(*created);
    const bool alone = service->Name() == "core";
    const RtMidiService::VirtualPortNames names{"VX9KR", alone ? "VX9KR MIDI IN" : "MIDI IN",
                                                alone ? "VX9KR MIDI OUT" : "MIDI OUT"};
    auto opened = (*rtmidi)->openVirtualPorts(*service, names, std::move(onReceive), sent);
    if (!opened) {
        why = "the MIDI service " + service->Name() + " offers no ports of a program's own (" +
              opened.Error() + "); name two of the system's ports with --in and --out";
        return ports;
    }
    const std::string prefix = alone ? "" : names.client + ":";
    std::string where =
        prefix + names.input + " and " + prefix + names.output + " on " + service->Name();
    ports = {std::move(service), std::move(opened->input), std::move(opened->output),
             std::move(where)};
    return ports;
}

// Two of the system's ports, chosen by name as `vx9kr-flash` chooses them: where the service
// offers no ports of a program's own (WinMM), the device sits at the far ends of two virtual
// cables whose near ends the kit takes.
DevicePorts OpenSystemPorts(const std::string& choice, const SimOptions& options,
                            vx9kr::Clock& clock, vx9kr::midi::ReceiveHandler onReceive,
                            std::string& why) {
    DevicePorts ports;
    vx9kr::midi::ServiceChoice chosen = vx9kr::midi::CreateMidiService(choice, clock, {});
    if (!chosen) {
        why = chosen.Error();
        return ports;
    }
    vx9kr::midi::MidiService& service = **chosen;
    if (const vx9kr::Result<void> reachable = service.Reachable(); !reachable) {
        why = reachable.Error();
        return ports;
    }
    const std::vector<vx9kr::midi::PortInfo> inputs = service.Inputs();
    const std::vector<vx9kr::midi::PortInfo> outputs = service.Outputs();
    const vx9kr::midi::PortMatch inputMatch = vx9kr::midi::MatchPort(inputs, options.input);
    const vx9kr::midi::PortMatch outputMatch = vx9kr::midi::MatchPort(outputs, options.output);
    if (!inputMatch.port) {
        why = vx9kr::midi::DescribeNoChoice(inputMatch, "input", options.input, inputs);
        ports.usage = !inputMatch.ambiguous.empty();
        return ports;
    }
    if (!outputMatch.port) {
        why = vx9kr::midi::DescribeNoChoice(outputMatch, "output", options.output, outputs);
        ports.usage = !outputMatch.ambiguous.empty();
        return ports;
    }
    const vx9kr::midi::PortInfo* input = inputMatch.port;
    const vx9kr::midi::PortInfo* output = outputMatch.port;
    vx9kr::midi::Opened<vx9kr::midi::MidiInput> in =
        service.OpenInput(input->number, std::move(onReceive));
    if (!in) {
        why = "'" + input->name + "': " + in.Error();
        return ports;
    }
    vx9kr::midi::Opened<vx9kr::midi::MidiOutput> out =
        service.OpenOutput(output->number, [](vx9kr::midi::SendOutcome) {});
    if (!out) {
        why = "'" + output->name + "': " + out.Error();
        return ports;
    }
    std::string where = input->name + " and " + output->name + " on " + service.Name();
    ports = {std::move(*chosen), std::move(*in), std::move(*out), std::move(where)};
    return ports;
}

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

    vx9kr::SystemClock clock;
    std::atomic<vx9kr::sim::VirtualVx9kr*> listening{nullptr};
    const auto fromHost = [&listening](const vx9kr::midi::ReceivedBuffer& buffer) {
        if (vx9kr::sim::VirtualVx9kr* device = listening.load(); device && buffer.complete)
            device->FromHost(buffer.bytes);
    };
    const std::string choice = vx9kr::midi::ServiceChoiceFromEnvironment();
    if (choice == "simulator")
        return Fail("the simulated device lives on a real MIDI service; VX9KR_MIDI names one");
    DevicePorts ports = options->input.empty()
                            ? OpenDevicePorts(choice, fromHost, why)
                            : OpenSystemPorts(choice, *options, clock, fromHost, why);
    if (!ports.input || !ports.output)
        return Fail(why, ports.usage ? 2 : 1);

    vx9kr::midi::MidiOutput& toHost = *ports.output;
    auto device = std::make_unique<vx9kr::sim::VirtualVx9kr>(
        clock, options->setup, std::move(state),
        [&toHost](std::vector<std::uint8_t> reply) { toHost.Send(reply); });
    listening = device.get();
    ports.input->Start();
    if (!device->SetPower(options->power, why))
        return Fail(why);

    const QString where = QString::fromStdString(ports.where);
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
