/*
 * Checks StablePortName on names as the port lists give them. The name is kept up to what changes
 * between starts: a trailing client and port pair such as " 14:0", and a two-digit suffix such as
 * "-01" before a colon. Numbers that belong to the name stay, such as the one-digit "-1" in
 * "Synth-1:port". Valid UTF-8 passes unchanged. Text with any invalid sequence is converted from
 * Latin-1 as a whole, its valid-looking bytes too, as the cut, overlong, surrogate and past-range
 * cases show.
 */
#include <gtest/gtest.h>

#include "platform/midi/PortName.h"

using vx9kr::midi::StablePortName;

namespace {

// Plain C strings carry the byte escapes unchanged into the call and the expectation.
struct NameCase {
    const char* listed;
    const char* stable;
};

// Failures print the listed name in quotes, so an empty or blank-ended name stays visible.
void PrintTo(const NameCase& c, std::ostream* out) {
    *out << '"' << c.listed << '"';
}

class StablePortNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(StablePortNameTest, RemovesOnlyWhatChangesBetweenStartsInUtf8) {
    EXPECT_EQ(StablePortName(GetParam().listed), GetParam().stable);
}

// No name generator is given, so the instances are numbered by their position in the list.
INSTANTIATE_TEST_SUITE_P(
    Names, StablePortNameTest,
    testing::Values(NameCase{"VX9KR Simulator", "VX9KR Simulator"},
                    NameCase{"vx9kr-echo:out", "vx9kr-echo:out"},
                    NameCase{"vx9kr-echo-01:out", "vx9kr-echo:out"},
                    NameCase{"vx9kr-echo-12:in", "vx9kr-echo:in"},
                    NameCase{"Midi Through:Midi Through Port-0 14:0",
                             "Midi Through:Midi Through Port-0"},
                    NameCase{"USB MIDI-01:USB MIDI MIDI 1 20:0", "USB MIDI:USB MIDI MIDI 1"},
                    // Numbers that belong to the name itself stay.
                    NameCase{"Synth-1:port", "Synth-1:port"}, NameCase{"Model 2000", "Model 2000"},
                    NameCase{"Port 1:2x", "Port 1:2x"}, NameCase{"", ""},
                    // Longer than a Windows driver's 31 characters: kept whole.
                    NameCase{"Studio Interface 8x8 with a long name:MIDI 1 Out to the desk 24:0",
                             "Studio Interface 8x8 with a long name:MIDI 1 Out to the desk"},
                    // UTF-8 stays; a name in another encoding is read as Latin-1.
                    NameCase{"Caf\xC3\xA9 \xF0\x9F\x8E\xB9", "Caf\xC3\xA9 \xF0\x9F\x8E\xB9"},
                    NameCase{"Caf\xE9 24:0", "Caf\xC3\xA9"},
                    NameCase{"Caf\xE9-01:Entr\xE9"
                             "e",
                             "Caf\xC3\xA9:Entr\xC3\xA9"
                             "e"},
                    NameCase{"\xC3\xA9 \xE9", "\xC3\x83\xC2\xA9 \xC3\xA9"},
                    NameCase{"Cut \xE2\x82", "Cut \xC3\xA2\xC2\x82"},
                    NameCase{"Overlong \xC0\xAF", "Overlong \xC3\x80\xC2\xAF"},
                    NameCase{"Surrogate \xED\xA0\x80", "Surrogate \xC3\xAD\xC2\xA0\xC2\x80"},
                    NameCase{"Past U+10FFFF \xF4\x90\x80\x80",
                             "Past U+10FFFF \xC3\xB4\xC2\x90\xC2\x80\xC2\x80"}));

}  // namespace
