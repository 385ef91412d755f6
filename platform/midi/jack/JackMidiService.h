#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/midi/MidiService.h"

namespace vx9kr::midi {

// The JACK server's MIDI, on libjack directly:
// - every send completes or fails within a bound, also when the server stops draining or dies,
//   and nothing spins while it waits;
// - a message longer than the running server carries is refused, not dropped;
// - a message waits until its port's connection is in the server's graph, so the first request
//   after opening is not lost;
// - the lists leave out the program's own ports, and a port keeps its device number for as long
//   as the service lives, so a number taken from a list opens the port that list showed, or
//   fails when that port is gone;
// - ports are named by their stable alias where the server has one (bridged ALSA devices and
//   "system:midi_capture_1", whose names change with each plug), with volatile numbers taken out
//   unless that would give two ports the same name;
// - libjack's own messages stay off the terminal.
class JackMidiService final : public MidiService {
  public:
    // How long a message may wait to go out (for a connection, for room in the server's buffers)
    // before it fails.
    static constexpr int kSendLimitMs = 5000;

    // Fails, in the kit's words, when no JACK server runs. `client` is the program's name on the
    // server.
    static Result<std::unique_ptr<JackMidiService>> Create(const std::string& client);
    ~JackMidiService() override;

    std::string Name() const override { return "jack"; }
    std::vector<PortInfo> Inputs() override;
    std::vector<PortInfo> Outputs() override;
    Opened<MidiOutput> OpenOutput(int number, SentHandler onSent) override;
    Opened<MidiInput> OpenInput(int number, ReceiveHandler onReceive) override;
    // The longest message the running server carries in one event.
    std::size_t MaxMessageSize() const override;

    // A pair of ports of the program's own, for others to connect to as to a device: an input
    // called `inputName` and an output called `outputName`.
    struct VirtualPorts {
        std::unique_ptr<MidiInput> input;
        std::unique_ptr<MidiOutput> output;
    };
    Result<VirtualPorts> OpenVirtualPorts(const std::string& inputName,
                                          const std::string& outputName, ReceiveHandler onReceive,
                                          SentHandler onSent);

    // False once the server has gone or has thrown the program out.
    bool Alive() const;

    class Engine;

  private:
    explicit JackMidiService(std::shared_ptr<Engine> engine);
    std::shared_ptr<Engine> engine_;
};

// The names that a list shows for the given full port names, each with its aliases: an alias
// where the name is only the port's position, volatile numbers taken out, and the full name kept
// where that would make two names the same. For tests of the naming, apart from a server.
struct JackPortNaming {
    std::string name;
    std::vector<std::string> aliases;
};
std::vector<std::string> StableJackNames(const std::vector<JackPortNaming>& ports);

}  // namespace vx9kr::midi
