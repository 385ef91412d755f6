/*
 * Turns RtMidi's list of port names into the kit's port list, leaving out names under the
 * program's own client, and finds a listed name's current index.
 */
#include "platform/midi/rtmidi/PortListing.h"

#include "platform/midi/PortName.h"

namespace vx9kr::midi {

std::vector<PortInfo> ListedPorts(const std::vector<std::string>& listedNames,
                                  std::string_view ownClient, PortNumbers& numbers) {
    const std::string ownPrefix = std::string(ownClient) + ":";
    std::vector<PortInfo> ports;
    for (const std::string& name : listedNames) {
        if (name.starts_with(ownPrefix))
            continue;
        // Numbers are keyed by the full listed name while the shown name is its stable form; the
        // last field is false only for an empty name.
        ports.push_back({numbers.NumberOf(name), StablePortName(name), !name.empty()});
    }
    return ports;
}

std::optional<unsigned> IndexOfListed(const std::vector<std::string>& listedNames,
                                      const std::string& listed) {
    // The first exact match wins, so of two identical names the earlier index is returned.
    for (unsigned i = 0; i < listedNames.size(); ++i) {
        if (listedNames[i] == listed)
            return i;
    }
    return std::nullopt;
}

}  // namespace vx9kr::midi
