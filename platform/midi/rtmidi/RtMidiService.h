#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/midi/MidiService.h"

namespace vx9kr::midi {

// The system's MIDI service through RtMidi: the ALSA sequencer on Linux, CoreMIDI on macOS, WinMM
// on Windows. (JACK has a backend of the kit's own, JackMidiService.)
class RtMidiService final : public MidiService {
  public:
    // A bound of the kit's own: its longest message has about 4 KB, and the system services are
    // not known to carry much longer ones whole.
    static constexpr std::size_t kMaxMessageSize = 16379;

    // `api` is an RtMidi API name ("alsa", "core", "winmm"); empty tries the compiled APIs
    // in RtMidi's fixed order and takes the first that can make a client. Fails when the name
    // names no API of this build; a service that no API can serve is made, and is not Reachable.
    static Result<std::unique_ptr<RtMidiService>> Create(const std::string& api);

    // The API names this build of RtMidi offers.
    static std::vector<std::string> CompiledApiNames();

    ~RtMidiService() override;

    std::string Name() const override;
    std::vector<PortInfo> Inputs() override;
    std::vector<PortInfo> Outputs() override;
    Opened<MidiOutput> OpenOutput(int number, SentHandler onSent) override;
    Opened<MidiInput> OpenInput(int number, ReceiveHandler onReceive) override;
    std::size_t MaxMessageSize() const override { return kMaxMessageSize; }
    Result<void> Reachable() const override;

    // A pair of ports that other programs see and connect to, as a device offers them: `client`
    // names the program on the service, with an input port `inputName` (what others send to) and
    // an output port `outputName` (what they receive from). For the simulated device's program and
    // for tests. Fails where the API has no virtual ports (WinMM).
    struct VirtualPortNames {
        std::string client;
        std::string input;
        std::string output;
    };
    struct VirtualPorts {
        std::unique_ptr<MidiInput> input;
        std::unique_ptr<MidiOutput> output;
    };
    Result<VirtualPorts> OpenVirtualPorts(const VirtualPortNames& names, ReceiveHandler onReceive,
                                          SentHandler onSent);

    class Impl;

  private:
    explicit RtMidiService(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace vx9kr::midi
