/*
 * Checks MatchPort, which picks one port for a typed name, and the two helpers that word a failed
 * choice. An exact name wins first, taking the first port of that name. Otherwise a
 * case-insensitive beginning is chosen only when a single port begins so. Several such ports are
 * returned in `ambiguous`, and a name that begins none chooses nothing. DescribeNoChoice turns a
 * failed match into a sentence, listing names through DescribePortNames.
 */
#include <gtest/gtest.h>

#include "platform/midi/PortMatch.h"

namespace {

using vx9kr::midi::DescribeNoChoice;
using vx9kr::midi::DescribePortNames;
using vx9kr::midi::MatchPort;
using vx9kr::midi::PortInfo;
using vx9kr::midi::PortMatch;

// The numbers follow list order. Ports 1 and 3 share a name, port 2 differs from them only in case
// and length, and 4 to 6 begin alike, so each rule of the match has ports to act on.
const std::vector<PortInfo> kPorts{
    {0, "Midi Through", true},    {1, "VX9KR Simulator", true}, {2, "vx9kr", true},
    {3, "VX9KR Simulator", true}, {4, "USB MIDI 1", true},      {5, "USB MIDI 2", true},
    {6, "USB MIDI 2 (B)", true},
};

// Reduces a list of ports to their numbers, so that expectations can be written as plain lists.
std::vector<int> Numbers(const std::vector<PortInfo>& ports) {
    std::vector<int> numbers;
    for (const PortInfo& port : ports)
        numbers.push_back(port.number);
    return numbers;
}

struct MatchCase {
    const char* name;
    std::string given;
    int chosen;                  // -1: none
    std::vector<int> ambiguous;  // the ports offered instead
};

// GoogleTest prints a parameter through this overload, so a failure shows the case's name.
void PrintTo(const MatchCase& c, std::ostream* out) {
    *out << c.name;
}

class PortMatchTest : public testing::TestWithParam<MatchCase> {};

// A null `port` is compared as -1, matching the cases' "none".
TEST_P(PortMatchTest, ChoosesOnePortOrListsThoseThatBeginAlike) {
    const PortMatch match = MatchPort(kPorts, GetParam().given);
    EXPECT_EQ(match.port ? match.port->number : -1, GetParam().chosen);
    EXPECT_EQ(Numbers(match.ambiguous), GetParam().ambiguous);
}

// The generator names each instance after its case. The cases show that the exact "vx9kr" beats
// the earlier "VX9KR Simulator" it begins, and that two ports of one name count as two beginnings.
// A trailing blank is not trimmed: "usb midi 2 " leaves only port 6. Only beginnings count, so
// "Simulator" matches nothing, and empty text chooses none although it begins every name.
INSTANTIATE_TEST_SUITE_P(
    Names, PortMatchTest,
    testing::Values(MatchCase{"exact_name_wins_over_an_earlier_beginning", "vx9kr", 2, {}},
                    MatchCase{"exact_name_takes_the_first_of_that_name", "VX9KR Simulator", 1, {}},
                    MatchCase{"exact_name_that_begins_another", "USB MIDI 2", 5, {}},
                    MatchCase{"one_beginning_in_any_case", "midi", 0, {}},
                    MatchCase{"two_beginnings_are_ambiguous", "usb midi", -1, {4, 5, 6}},
                    MatchCase{"beginnings_of_one_name_listed_twice", "VX9KR sim", -1, {1, 3}},
                    MatchCase{"longer_beginning_leaves_one", "usb midi 2 ", 6, {}},
                    MatchCase{"no_beginning", "Simulator", -1, {}},
                    MatchCase{"longer_than_any_name", "VX9KR Simulator 2", -1, {}},
                    MatchCase{"empty_chooses_none", "", -1, {}}),
    [](const testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

// With no ports, neither a port nor any ambiguous ones come back.
TEST(PortMatchTextTest, NoPortsChooseNone) {
    const PortMatch match = MatchPort({}, "VX9KR");
    EXPECT_EQ(match.port, nullptr);
    EXPECT_TRUE(match.ambiguous.empty());
}

// Each name is quoted and the names are joined by a comma and a blank; an empty list is worded
// "none".
TEST(PortMatchTextTest, DescribesTheNamesForAMessage) {
    EXPECT_EQ(DescribePortNames({kPorts[0], kPorts[1]}), "'Midi Through', 'VX9KR Simulator'");
    EXPECT_EQ(DescribePortNames({}), "none");
}

// When the match is ambiguous, the message lists the ambiguous ports and asks for a whole name.
// When nothing matches, it lists every port passed, under the plural of the direction word.
TEST(PortMatchTextTest, SaysWhyNoPortWasChosen) {
    const std::vector<PortInfo> two{kPorts[4], kPorts[5]};
    EXPECT_EQ(DescribeNoChoice(MatchPort(two, "usb"), "input", "usb", two),
              "more than one MIDI input matches 'usb': 'USB MIDI 1', 'USB MIDI 2'; give one's "
              "whole name");
    EXPECT_EQ(DescribeNoChoice(MatchPort(two, "x"), "output", "x", two),
              "no MIDI output matches 'x'; outputs: 'USB MIDI 1', 'USB MIDI 2'");
}

}  // namespace
