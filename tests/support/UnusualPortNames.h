#pragma once

#include <ostream>
#include <string>
#include <vector>

// Port names beyond what a Windows driver can give (31 characters, one code page), as ALSA and
// JACK list them: as the service lists each, and as the kit shows, saves and finds it again.
namespace vx9kr::test {

struct UnusualPortName {
    const char* name;
    std::string listed;
    std::string shown;  // UTF-8
};

inline void PrintTo(const UnusualPortName& port, std::ostream* out) {
    *out << port.name;
}

inline const std::vector<UnusualPortName>& UnusualPortNames() {
    static const std::vector<UnusualPortName> names{
        {"31_characters", "Studio Interface 8x8 MIDI 1 Out", "Studio Interface 8x8 MIDI 1 Out"},
        {"32_characters", "Studio Interface 8x8 MIDI 1 Out2", "Studio Interface 8x8 MIDI 1 Out2"},
        {"60_characters", "Studio Interface 8x8 with a long name:MIDI 1 Out to the desk",
         "Studio Interface 8x8 with a long name:MIDI 1 Out to the desk"},
        {"latin_1",
         "Caf\xE9 Synth:Entr\xE9"
         "e MIDI 24:0",
         "Caf\xC3\xA9 Synth:Entr\xC3\xA9"
         "e MIDI"},
    };
    return names;
}

}  // namespace vx9kr::test
