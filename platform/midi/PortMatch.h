#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/midi/MidiService.h"

namespace vx9kr::midi {

// How a name given by the operator chose among the listed ports.
struct PortMatch {
    // The port chosen; null when no port matches, and when several do.
    const PortInfo* port = nullptr;
    // When the name begins the names of several ports and is none of them whole: those ports, in
    // list order. Taking the first of them could send firmware to another device of the same make.
    std::vector<PortInfo> ambiguous;
};

// The port that `name` chooses: the first one of exactly that name, else the one whose name begins
// with `name` without regard to letter case, so that "vx9kr" finds "VX9KR Simulator" and a JACK or
// ALSA port is found by the part of its name that stays. An empty name chooses none.
PortMatch MatchPort(const std::vector<PortInfo>& ports, std::string_view name);

// The ports' names for a message to the operator: "'A', 'B'", or "none" when there are none.
std::string DescribePortNames(const std::vector<PortInfo>& ports);

// Why `name` chose no MIDI port of this `direction` ("input", "output"), for the operator.
std::string DescribeNoChoice(const PortMatch& match, std::string_view direction,
                             std::string_view name, const std::vector<PortInfo>& ports);

}  // namespace vx9kr::midi
