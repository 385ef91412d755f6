/*
 * Turns a service name into a MIDI service. "simulator" builds the simulated device, "jack" the
 * kit's JACK backend, and other names go to RtMidi; on Linux that means the ALSA sequencer first,
 * with JACK behind it. When a service exists in the build but cannot be loaded or reached, the
 * result is an UnreachableService. The program then still gets a service that lists no ports and
 * says why through Reachable. A name the build cannot serve is a Failure instead.
 */
#include "platform/midi/MidiServiceFactory.h"

#include <cstdlib>

#include "platform/midi/SystemBackends.h"

namespace vx9kr::midi {
namespace {

// A service that reaches no port: it lists nothing, opens nothing, and says why.
class UnreachableService final : public MidiService {
  public:
    UnreachableService(std::string name, std::string problem)
        : name_(std::move(name)), problem_(std::move(problem)) {}
    std::string Name() const override { return name_; }
    std::vector<PortInfo> Inputs() override { return {}; }
    std::vector<PortInfo> Outputs() override { return {}; }
    Opened<MidiOutput> OpenOutput(int, SentHandler) override { return Failure{problem_}; }
    Opened<MidiInput> OpenInput(int, ReceiveHandler) override { return Failure{problem_}; }
    // Zero, since no port can ever be opened to send on.
    std::size_t MaxMessageSize() const override { return 0; }
    Result<void> Reachable() const override { return Failure{problem_}; }

  private:
    std::string name_;
    std::string problem_;
};

// Starts every unreachable reason, so the operator reads one sentence whichever backend failed.
constexpr const char* kNoService = "No MIDI service could be reached: ";

// Not every build has a service that can be unreachable (Windows has neither JACK nor ALSA).
[[maybe_unused]] ServiceChoice Unreachable(const std::string& name, const std::string& why) {
    return std::make_unique<UnreachableService>(name, kNoService + why);
}

ServiceChoice Jack() {
#ifndef VX9KR_WITH_JACK
    return Failure{"This build has no JACK backend."};
#else
    const LoadedBackend<JackBackend> jack = LoadJackBackend();
    if (!jack)
        return Unreachable("jack", jack.Error() + ".");
    // On failure, the backend's own reason is kept and shown later through Reachable.
    ServiceChoice service = (*jack)->create(kKitClientName);
    if (service)
        return service;
    return Unreachable("jack", service.Error());
#endif
}

std::string KnownChoices(const std::vector<std::string>& apiNames) {
    // With apiNames {"alsa"}, this gives the variable's name followed by " takes one of: system,
    // simulator, jack, alsa.".
    std::string known = std::string(kServiceVariable) + " takes one of: system, simulator, jack";
    for (const std::string& name : apiNames)
        known += ", " + name;
    return known + ".";
}

ServiceChoice RtMidi(const RtMidiBackend& backend, const std::string& api) {
    ServiceChoice service = backend.create(api);
    if (service)
        return service;
    // Whatever RtMidi's reason, the choices it knows are added so the operator can pick another.
    return Failure{service.Error() + " " + KnownChoices(backend.apiNames())};
}

#ifdef __linux__
ServiceChoice Sequencer() {
    const LoadedBackend<RtMidiBackend> rtmidi = LoadRtMidiBackend();
    if (!rtmidi)
        return Unreachable("alsa", rtmidi.Error() + ".");
    // Asked before RtMidi is created with the ALSA API, so a missing sequencer is reported in the
    // kit's own words.
    if (!(*rtmidi)->sequencerReachable())
        return Unreachable("alsa", "there is no ALSA sequencer.");
    return RtMidi(**rtmidi, "alsa");
}

// The ALSA sequencer first, which needs no server; a JACK server where there is none. The
// sequencer is asked first, so that RtMidi and the libraries under it have nothing to complain
// about.
ServiceChoice SequencerOrJack() {
    const LoadedBackend<RtMidiBackend> rtmidi = LoadRtMidiBackend();
    if (rtmidi && (*rtmidi)->sequencerReachable())
        return RtMidi(**rtmidi, "alsa");
    // Tells apart RtMidi loading but finding no sequencer from RtMidi not loading at all; the JACK
    // reason is appended below.
    const std::string noSequencer =
        rtmidi ? "there is no ALSA sequencer"
               : "the ALSA sequencer cannot be used (" + rtmidi.Error() + ")";
    const LoadedBackend<JackBackend> jack = LoadJackBackend();
    if (!jack)
        return Unreachable("none",
                           noSequencer + ", and JACK cannot be used (" + jack.Error() + ").");
    if (ServiceChoice service = (*jack)->create(kKitClientName))
        return service;
    // The name "none" says neither service was reached.
    return Unreachable("none", noSequencer + ", and no JACK server is running.");
}
#endif

}  // namespace

std::string ServiceChoiceFromEnvironment() {
    const char* value = std::getenv(kServiceVariable);
    // An unset variable gives an empty choice, which CreateMidiService treats as "system".
    return value ? value : "";
}

ServiceChoice CreateMidiService(std::string_view choice, Clock& clock,
                                const SimulatorSetup& simulator) {
    if (choice == "simulator") {
        // makeDevice runs once for each simulator service created.
        if (!simulator.makeDevice)
            return Failure{"This program has no simulated device."};
        return std::make_unique<SimulatorService>(clock, simulator.makeDevice(), simulator.speed);
    }
    if (choice == "jack")
        return Jack();
    const bool system = choice.empty() || choice == "system";
#ifdef __linux__
    if (system)
        return SequencerOrJack();
    if (choice == "alsa")
        return Sequencer();
    // RtMidi serves the ALSA sequencer alone here; JACK has the kit's own backend.
    return Failure{"The MIDI service '" + std::string(choice) +
                   "' is not available in this build. " + KnownChoices({"alsa"})};
#else
    const LoadedBackend<RtMidiBackend> rtmidi = LoadRtMidiBackend();
    // Outside Linux, "system" passes an empty API name to RtMidi and any other name passes through
    // as it stands; a name RtMidi refuses comes back with the known choices.
    return RtMidi(**rtmidi, system ? "" : std::string(choice));
#endif
}

}  // namespace vx9kr::midi
