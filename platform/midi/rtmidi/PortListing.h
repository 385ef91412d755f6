#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/midi/MidiService.h"
#include "platform/midi/PortNumbers.h"

namespace vx9kr::midi {

// The ports RtMidi lists, as the kit shows them: the other programs' and devices' ports, each
// numbered once for the service's life and named as it stays from one start to the next. RtMidi
// lists the kit's own ports too (as "<client>:<port> <numbers>" on ALSA); they are no device.
std::vector<PortInfo> ListedPorts(const std::vector<std::string>& listedNames,
                                  std::string_view ownClient, PortNumbers& numbers);

// Where the port listed as `listed` is among `listedNames` now: ports come and go between a list
// and an open, so a port is opened by its name, never by where it was.
std::optional<unsigned> IndexOfListed(const std::vector<std::string>& listedNames,
                                      const std::string& listed);

}  // namespace vx9kr::midi
