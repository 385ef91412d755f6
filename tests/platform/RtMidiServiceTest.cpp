#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

#include "platform/midi/rtmidi/RtMidiService.h"

namespace vx9kr::midi {
namespace {

// The system's service as this machine has it: on the test machines there is no MIDI device (no
// ALSA sequencer on Linux; no WinMM device under Wine), which RtMidi itself would announce on
// standard error before the kit could say anything. The console belongs to the kit's own words.
TEST(RtMidiServiceTest, LeavesTheConsoleToTheKit) {
    std::ostringstream console;
    std::streambuf* const previous = std::cerr.rdbuf(console.rdbuf());
    for (const std::string& api : RtMidiService::CompiledApiNames()) {
        if (const auto service = RtMidiService::Create(api)) {
            // A port is opened only where there is none to reach, so no device is disturbed.
            if ((*service)->Inputs().empty() && (*service)->Outputs().empty()) {
                (*service)->OpenOutput(0, [](SendOutcome) {});
                (*service)->OpenInput(0, [](const ReceivedBuffer&) {});
            }
        }
    }
    std::cerr.rdbuf(previous);
    EXPECT_EQ(console.str(), "");
}

}  // namespace
}  // namespace vx9kr::midi
