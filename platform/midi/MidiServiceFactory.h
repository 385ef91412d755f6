#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Clock.h"
#include "platform/midi/MidiService.h"
#include "platform/midi/simulator/DeviceModel.h"
#include "platform/midi/simulator/SimulatorService.h"

namespace vx9kr::midi {

// The environment variable that chooses the MIDI service: "system" (or unset) for the system's own
// (the ALSA sequencer, else a JACK server, on Linux), "simulator" for the simulated VX9KR, "jack"
// for the kit's own JACK backend, or an RtMidi API name such as "alsa" to force that service.
inline constexpr const char* kServiceVariable = "VX9KR_MIDI";

std::string ServiceChoiceFromEnvironment();

// What the kit's programs are called on the MIDI service, where it names the programs using it.
inline constexpr const char* kKitClientName = "VX9KR Kit";

struct SimulatorSetup {
    std::function<std::shared_ptr<DeviceModel>()> makeDevice;
    WireSpeed speed = WireSpeed::MidiCable();
};

// The chosen service, never null; or why the choice names none. A service that reaches no port
// is still chosen; it says why through Reachable.
using ServiceChoice = Result<std::unique_ptr<MidiService>>;

// The simulator's clock must outlive the service.
ServiceChoice CreateMidiService(std::string_view choice, Clock& clock,
                                const SimulatorSetup& simulator);

}  // namespace vx9kr::midi
