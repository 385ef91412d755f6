/*
 * Lists other programs' JACK MIDI ports under names that stay the same from one plug to the next,
 * and opens the program's own ports through one shared Engine. A listing asks the server for one
 * direction's MIDI ports, skips the program's own, gathers each port's aliases and passes them to
 * StableJackNames for the names shown. Each port's number comes from that direction's PortNumbers
 * in the engine, keyed by the full server name. OpenInput and OpenOutput turn the number back into
 * that name and check the server still has the port before opening one of their own.
 */
#include "platform/midi/jack/JackMidiService.h"

#include <algorithm>
#include <map>
#include <regex>

#include "platform/Utf8Text.h"
#include "platform/midi/PortName.h"
#include "platform/midi/jack/JackEngine.h"
#include "platform/midi/jack/JackPorts.h"

namespace vx9kr::midi {
namespace {

// "system:midi_capture_3" names a position, which changes when devices are plugged in another
// order; such a port is better known by its alias.
bool NamedByPosition(const std::string& name) {
    // The regex is built once; regex_match needs the whole name to fit, so "system:midi_capture_3"
    // matches and "system:midi_capture_3b" does not.
    static const std::regex positional("system:midi_(capture|playback)_[0-9]+");
    return std::regex_match(name, positional);
}

// "a2j:USB MIDI [20] (capture): USB MIDI MIDI 1": the ALSA client number in brackets changes
// with each plug.
std::string WithoutBracketedNumbers(const std::string& name) {
    // Each " [n]" goes with its leading space: "a2j:USB MIDI [20] (capture)" becomes "a2j:USB MIDI
    // (capture)".
    static const std::regex bracketed(" \\[[0-9]+\\]");
    return std::regex_replace(name, bracketed, "");
}

}  // namespace

std::vector<std::string> StableJackNames(const std::vector<JackPortNaming>& ports) {
    std::vector<std::string> names;
    for (const JackPortNaming& port : ports) {
        // Only a position-only name that has at least one alias takes an alias, and then the
        // first; any other name is used as it stands.
        const std::string& known =
            NamedByPosition(port.name) && !port.aliases.empty() ? port.aliases.front() : port.name;
        // names[i] always belongs to ports[i], which the clash pass below relies on to restore the
        // right full name.
        names.push_back(StablePortName(WithoutBracketedNumbers(known)));
    }
    // Two ports that come out alike (a live instance of a program and a stale one) keep their
    // full names, so that neither is taken for the other; in UTF-8 like every name shown.
    std::map<std::string, int> uses;
    for (const std::string& name : names)
        ++uses[name];
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Every member of a clashing group goes back to its full name, not only the later ones:
        // two ports that both come out as "USB MIDI" both show their server names, taken as
        // Latin-1 where they are not valid UTF-8.
        if (uses[names[i]] > 1)
            names[i] = IsUtf8(ports[i].name) ? ports[i].name : Utf8FromLatin1(ports[i].name);
    }
    return names;
}

namespace {

// The other programs' MIDI ports that the host may read from (`readable`) or write to.
std::vector<PortInfo> ListPorts(jack_client_t* client, bool readable, PortNumbers& numbers) {
    std::vector<PortInfo> ports;
    // Other programs' output ports are the ones the host reads from, so `readable` asks for
    // JackPortIsOutput; a null result gives an empty list.
    const char** names = jack_get_ports(client, nullptr, JACK_DEFAULT_MIDI_TYPE,
                                        readable ? JackPortIsOutput : JackPortIsInput);
    if (!names)
        return ports;
    std::vector<JackPortNaming> found;
    for (const char** name = names; *name; ++name) {
        jack_port_t* port = jack_port_by_name(client, *name);
        // The program's own ports are no device.
        if (!port || jack_port_is_mine(client, port))
            continue;
        JackPortNaming naming{*name, {}};
        // jack_port_get_aliases fills two buffers the caller owns, each sized here to the server's
        // longest port name; `count` says how many hold an alias.
        const auto size = static_cast<std::size_t>(jack_port_name_size());
        std::vector<char> alias1(size), alias2(size);
        char* aliases[2] = {alias1.data(), alias2.data()};
        const int count = jack_port_get_aliases(port, aliases);
        for (int i = 0; i < count; ++i)
            naming.aliases.emplace_back(aliases[i]);
        found.push_back(std::move(naming));
    }
    // The names were copied into `found` above, so the server's array can be freed before the
    // naming runs.
    jack_free(names);
    const std::vector<std::string> stable = StableJackNames(found);
    for (std::size_t i = 0; i < found.size(); ++i)
        ports.push_back({numbers.NumberOf(found[i].name), stable[i], true});
    return ports;
}

}  // namespace

JackMidiService::JackMidiService(std::shared_ptr<Engine> engine) : engine_(std::move(engine)) {}

JackMidiService::~JackMidiService() = default;

// Engine::Open's error text is passed on unchanged; on success the service shares the engine with
// every port it opens later.
Result<std::unique_ptr<JackMidiService>> JackMidiService::Create(const std::string& client) {
    Result<std::shared_ptr<Engine>> engine = Engine::Open(client);
    if (!engine)
        return Failure{engine.Error()};
    return std::unique_ptr<JackMidiService>(new JackMidiService(std::move(*engine)));
}

bool JackMidiService::Alive() const {
    return engine_->Alive();
}

std::vector<PortInfo> JackMidiService::Inputs() {
    return ListPorts(engine_->Client(), true, engine_->inputs);
}

std::vector<PortInfo> JackMidiService::Outputs() {
    return ListPorts(engine_->Client(), false, engine_->outputs);
}

std::size_t JackMidiService::MaxMessageSize() const {
    // MaxEvent stays zero until an output's process cycle has measured its buffer; until then the
    // server's MIDI buffer size stands in as the bound.
    const std::size_t seen = engine_->MaxEvent();
    return seen != 0 ? seen
                     : jack_port_type_get_buffer_size(engine_->Client(), JACK_DEFAULT_MIDI_TYPE);
}

Opened<MidiOutput> JackMidiService::OpenOutput(int number, SentHandler onSent) {
    // An empty key means the number was never listed; a key the server no longer knows means the
    // port left since the list; both give the same failure.
    const std::string target = engine_->outputs.KeyOf(number);
    if (target.empty() || !jack_port_by_name(engine_->Client(), target.c_str()))
        return Failure{"There is no MIDI output " + std::to_string(number) + " any more."};
    // The program's own port gets a fresh name from UniqueName and is connected to `target`.
    return OpenJackOutput(engine_, engine_->UniqueName("out"), &target, std::move(onSent));
}

Opened<MidiInput> JackMidiService::OpenInput(int number, ReceiveHandler onReceive) {
    const std::string source = engine_->inputs.KeyOf(number);
    if (source.empty() || !jack_port_by_name(engine_->Client(), source.c_str()))
        return Failure{"There is no MIDI input " + std::to_string(number) + " any more."};
    return OpenJackInput(engine_, engine_->UniqueName("in"), &source, std::move(onReceive));
}

Result<JackMidiService::VirtualPorts> JackMidiService::OpenVirtualPorts(
    const std::string& inputName, const std::string& outputName, ReceiveHandler onReceive,
    SentHandler onSent) {
    // A null target leaves each port unconnected, for others to connect to; the input is opened
    // first, and a failing output returns its error without the pair.
    Opened<MidiInput> input = OpenJackInput(engine_, inputName, nullptr, std::move(onReceive));
    if (!input)
        return Failure{input.Error()};
    Opened<MidiOutput> output = OpenJackOutput(engine_, outputName, nullptr, std::move(onSent));
    if (!output)
        return Failure{output.Error()};
    return VirtualPorts{std::move(*input), std::move(*output)};
}

}  // namespace vx9kr::midi
