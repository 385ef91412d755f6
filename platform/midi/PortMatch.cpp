/*
 * Picks the port that an operator's name stands for among the listed ports, and words the message
 * when it picks none. MatchPort tries the exact name first, then a beginning without regard to
 * letter case; a single beginning match is chosen, and several are handed back for
 * DescribeNoChoice to list.
 */
#include "platform/midi/PortMatch.h"

#include <algorithm>
#include <cctype>

namespace vx9kr::midi {
namespace {

// ASCII folding only: port names beyond ASCII are compared as they are.
bool BeginsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    // A prefix longer than the text cannot begin it, and this check also keeps std::equal within
    // the text.
    if (text.size() < prefix.size())
        return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}

}  // namespace

PortMatch MatchPort(const std::vector<PortInfo>& ports, std::string_view name) {
    PortMatch match;
    if (name.empty())
        return match;
    // The exact name wins first, with letter case kept, so with ports 'VX9KR' and 'VX9KR
    // Simulator' the name 'VX9KR' chooses the first, though it begins both.
    for (const PortInfo& port : ports) {
        if (port.name == name) {
            match.port = &port;
            return match;
        }
    }
    std::vector<const PortInfo*> beginning;
    for (const PortInfo& port : ports) {
        if (BeginsWithIgnoringCase(port.name, name))
            beginning.push_back(&port);
    }
    // When no name begins with it, port stays null and ambiguous stays empty, and DescribeNoChoice
    // then lists every port.
    if (beginning.size() == 1) {
        match.port = beginning.front();
    } else {
        for (const PortInfo* port : beginning)
            match.ambiguous.push_back(*port);
    }
    return match;
}

std::string DescribePortNames(const std::vector<PortInfo>& ports) {
    if (ports.empty())
        return "none";
    std::string text;
    for (const PortInfo& port : ports) {
        if (!text.empty())
            text += ", ";
        text += "'" + port.name + "'";
    }
    return text;
}

std::string DescribeNoChoice(const PortMatch& match, std::string_view direction,
                             std::string_view name, const std::vector<PortInfo>& ports) {
    const std::string quoted = "'" + std::string(name) + "'";
    if (!match.ambiguous.empty()) {
        return "more than one MIDI " + std::string(direction) + " matches " + quoted + ": " +
               DescribePortNames(match.ambiguous) + "; give one's whole name";
    }
    return "no MIDI " + std::string(direction) + " matches " + quoted + "; " +
           std::string(direction) + "s: " + DescribePortNames(ports);
}

}  // namespace vx9kr::midi
