#include "platform/midi/MidiServiceFactory.h"

#include <cstdlib>

#include "platform/midi/RtMidiService.h"
#ifdef VX9KR_WITH_JACK
#include "platform/midi/JackMidiService.h"
#endif
#ifdef __linux__
#include "platform/midi/AlsaProbe.h"
#endif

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
    Opened<MidiOutput> OpenOutput(int, SentHandler) override { return {nullptr, problem_}; }
    Opened<MidiInput> OpenInput(int, ReceiveHandler) override { return {nullptr, problem_}; }
    std::size_t MaxMessageSize() const override { return 0; }
    std::string Problem() const override { return problem_; }

  private:
    std::string name_;
    std::string problem_;
};

constexpr const char* kNoService = "No MIDI service could be reached: ";

// Not every build has a service that can be unreachable (Windows has neither JACK nor ALSA).
[[maybe_unused]] ServiceChoice Unreachable(const std::string& name, const std::string& why) {
    return {std::make_unique<UnreachableService>(name, kNoService + why), {}};
}

ServiceChoice Jack() {
#ifdef VX9KR_WITH_JACK
    std::string error;
    if (auto jack = JackMidiService::Create(kKitClientName, error))
        return {std::move(jack), {}};
    return Unreachable("jack", error);
#else
    return {nullptr, "This build has no JACK backend."};
#endif
}

}  // namespace

std::string ServiceChoiceFromEnvironment() {
    const char* value = std::getenv(kServiceVariable);
    return value ? value : "";
}

ServiceChoice CreateMidiService(std::string_view choice, Clock& clock,
                                const SimulatorSetup& simulator) {
    if (choice == "simulator") {
        if (!simulator.makeDevice)
            return {nullptr, "This program has no simulated device."};
        return {std::make_unique<SimulatorService>(clock, simulator.makeDevice(), simulator.speed),
                {}};
    }
    const bool system = choice.empty() || choice == "system";
    if (choice == "jack")
        return Jack();
    std::string api = system ? "" : std::string(choice);
#ifdef __linux__
    // The ALSA sequencer first, which needs no server; a JACK server where there is none. Asked
    // here first, so that RtMidi and the libraries under it have nothing to complain about.
    if (system || choice == "alsa") {
        if (!AlsaSequencerReachable()) {
            if (!system)
                return Unreachable("alsa", "there is no ALSA sequencer.");
            ServiceChoice jack = Jack();
            if (jack.service && jack.service->Problem().empty())
                return jack;
            return Unreachable("none",
                               "there is no ALSA sequencer, and no JACK server is running.");
        }
        api = "alsa";
    }
#endif
    std::string error;
    auto service = RtMidiService::Create(api, error);
    if (!service) {
        std::string known = "system, simulator, jack";
        for (const std::string& name : RtMidiService::CompiledApiNames())
            known += ", " + name;
        return {nullptr, error + " " + kServiceVariable + " takes one of: " + known + "."};
    }
    return {std::move(service), {}};
}

}  // namespace vx9kr::midi
