#pragma once

#include <memory>
#include <string>

#include "platform/midi/jack/JackEngine.h"

namespace vx9kr::midi {

// A MIDI output port of the program's called `name`, connected to the port `connectTo` when one
// is given (else others connect to it).
Opened<MidiOutput> OpenJackOutput(std::shared_ptr<JackMidiService::Engine> engine,
                                  const std::string& name, const std::string* connectTo,
                                  SentHandler onSent);

// A MIDI input port of the program's called `name`, connected from the port `connectFrom` when
// one is given.
Opened<MidiInput> OpenJackInput(std::shared_ptr<JackMidiService::Engine> engine,
                                const std::string& name, const std::string* connectFrom,
                                ReceiveHandler onReceive);

}  // namespace vx9kr::midi
