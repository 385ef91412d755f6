/*
 * Builds the one constant RtMidi backend table, holding a sequencer probe on Linux only, a creator
 * that widens RtMidiService to MidiService, the compiled API names and a virtual-port opener, and
 * hands out its address.
 */
#include "platform/midi/SystemBackends.h"

#ifdef __linux__
#include "platform/midi/rtmidi/AlsaProbe.h"
#endif

namespace vx9kr::midi {
namespace {

Result<std::unique_ptr<MidiService>> Create(const std::string& api) {
    Result<std::unique_ptr<RtMidiService>> service = RtMidiService::Create(api);
    if (!service)
        return Failure{service.Error()};
    return std::move(*service);
}

Result<RtMidiService::VirtualPorts> OpenVirtualPorts(MidiService& service,
                                                     const RtMidiService::VirtualPortNames& names,
                                                     ReceiveHandler onReceive, SentHandler onSent) {
    // The table's users hand back only what its Create made.
    return static_cast<RtMidiService&>(service).OpenVirtualPorts(names, std::move(onReceive),
                                                                 std::move(onSent));
}

#ifdef __linux__
constexpr bool (*kSequencerProbe)() = &AlsaSequencerReachable;
#else
// Elsewhere the table holds a null probe.
constexpr bool (*kSequencerProbe)() = nullptr;
#endif

constexpr RtMidiBackend kBackend{kSequencerProbe, &Create, &RtMidiService::CompiledApiNames,
                                 &OpenVirtualPorts};

}  // namespace
}  // namespace vx9kr::midi

const vx9kr::midi::RtMidiBackend* vx9kr_rtmidi_backend() {
    // The table has static storage, so the pointer stays valid for the program's life.
    return &vx9kr::midi::kBackend;
}
