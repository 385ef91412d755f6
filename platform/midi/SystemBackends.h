#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/midi/MidiService.h"
#include "platform/midi/jack/JackMidiService.h"
#include "platform/midi/rtmidi/RtMidiService.h"

// The backends of the system's MIDI services, as the programs reach them. On Linux each is a
// module of its own, loaded only once a program asks for its service: a program then starts where
// libasound or libjack is missing, and says what is missing only when it asks for the service that
// needs it. Elsewhere the backends are part of the program. Both sides are built together, so the
// tables carry C++ types.

namespace vx9kr::midi {

// RtMidi's services: the ALSA sequencer on Linux, CoreMIDI on macOS, WinMM on Windows.
struct RtMidiBackend {
    // Whether the ALSA sequencer can be opened here; null where RtMidi serves no ALSA.
    bool (*sequencerReachable)();
    // As RtMidiService::Create.
    Result<std::unique_ptr<MidiService>> (*create)(const std::string& api);
    std::vector<std::string> (*apiNames)();
    // As RtMidiService::OpenVirtualPorts, on a service that `create` made.
    Result<RtMidiService::VirtualPorts> (*openVirtualPorts)(
        MidiService& service, const RtMidiService::VirtualPortNames& names,
        ReceiveHandler onReceive, SentHandler onSent);
};

// The kit's own backend on libjack.
struct JackBackend {
    // As JackMidiService::Create.
    Result<std::unique_ptr<MidiService>> (*create)(const std::string& client);
    // As JackMidiService::OpenVirtualPorts, on a service that `create` made.
    Result<JackMidiService::VirtualPorts> (*openVirtualPorts)(MidiService& service,
                                                              const std::string& inputName,
                                                              const std::string& outputName,
                                                              ReceiveHandler onReceive,
                                                              SentHandler onSent);
};

// A backend's table, never null; or why it cannot be loaded here, in the system loader's words.
template <typename Backend>
using LoadedBackend = Result<const Backend*>;

LoadedBackend<RtMidiBackend> LoadRtMidiBackend();
#ifdef VX9KR_WITH_JACK
LoadedBackend<JackBackend> LoadJackBackend();
#endif

// The functions that hand out the tables, by the names that a module exports them under.
inline constexpr const char* kRtMidiBackendEntry = "vx9kr_rtmidi_backend";
inline constexpr const char* kJackBackendEntry = "vx9kr_jack_backend";

}  // namespace vx9kr::midi

#ifdef __linux__
#define VX9KR_BACKEND_ENTRY extern "C" __attribute__((visibility("default")))
#else
#define VX9KR_BACKEND_ENTRY extern "C"
#endif

VX9KR_BACKEND_ENTRY const vx9kr::midi::RtMidiBackend* vx9kr_rtmidi_backend();
#ifdef VX9KR_WITH_JACK
VX9KR_BACKEND_ENTRY const vx9kr::midi::JackBackend* vx9kr_jack_backend();
#endif
