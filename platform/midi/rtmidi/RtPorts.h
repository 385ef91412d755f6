#pragma once

#include <RtMidi.h>

#include <string>

#include "platform/midi/MidiService.h"

namespace vx9kr::midi {

// A port of the program's own, for others to connect to.
struct VirtualPort {
    std::string client;
    std::string port;
};

// Opens the port listed as `listed`, or, when `virtualPort` is given, a port of that name for
// others to see; `client` names the program on the service otherwise.
Opened<MidiInput> OpenRtInput(RtMidi::Api api, const std::string& client, const std::string& listed,
                              const VirtualPort* virtualPort, ReceiveHandler handler);
Opened<MidiOutput> OpenRtOutput(RtMidi::Api api, const std::string& client,
                                const std::string& listed, const VirtualPort* virtualPort,
                                SentHandler handler);

}  // namespace vx9kr::midi
