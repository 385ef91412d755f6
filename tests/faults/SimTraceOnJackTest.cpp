// vx9kr-sim as an operator starts it, with VX9KR_TRACE, on a JACK server of the test's own, and
// vx9kr-flash updating it with a trace of its own: the device's trace holds every message the
// loader's trace holds, the other way round, around the program, its version and its ports.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "harness/ChildProcess.h"
#include "harness/JackServer.h"
#include "harness/TempFolder.h"
#include "tests/support/KitFirmware.h"
#include "tests/support/RequireJackServer.h"
#include "tests/support/TraceLines.h"

using namespace std::chrono_literals;

namespace vx9kr::test {
namespace {

// A trace's messages, each's bytes under its direction and port, and the lines that are none.
struct SplitTrace {
    // Keyed by direction and port as the trace gives them, e.g. in "MIDI IN"; each key's list
    // keeps the messages in the order the trace holds them.
    std::map<std::string, std::vector<std::vector<std::uint8_t>>> messages;
    std::vector<std::string> notes;
};

// Lines that ParseMessage does not take stay as notes, in their order. A message whose stated
// length differs from its byte count fails the test but is still kept, so the comparisons below
// still run.
SplitTrace Split(const std::vector<std::string>& lines) {
    SplitTrace trace;
    for (const std::string& line : lines) {
        const auto message = ParseMessage(line);
        if (!message) {
            trace.notes.push_back(line);
            continue;
        }
        EXPECT_EQ(message->length, message->bytes.size()) << line;
        trace.messages[message->direction + " \"" + message->port + "\""].push_back(message->bytes);
    }
    return trace;
}

void Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// True once the program's output holds the text, since TimeOf only has a time for text that has
// been said.
bool Said(const ChildProcess& program, const std::string& text) {
    return program.TimeOf(text).has_value();
}

TEST(SimTraceOnJack, TheDevicesTraceHoldsWhatTheLoaderSentAndReceived) {
    JackServer server;
    RequireJackServer(server);
    // Without a JACK server RequireJackServer skips or fails the test, and nothing more is
    // started.
    if (testing::Test::IsSkipped() || testing::Test::HasFailure())
        return;
    TempFolder folder;
    for (const auto& [name, bytes] : sim::DemoLcdFiles(kKitLcdVersion))
        Write(folder.Path() / "LCD" / name, bytes);
    const auto deviceTrace = folder.Path() / "device-trace.txt";
    const auto loaderTrace = folder.Path() / "loader-trace.txt";

    ChildProcess device({VX9KR_SIM_PROGRAM, "--headless", "--power", "on", "--wire-speed", "0",
                         "--state", (folder.Path() / "device").string()},
                        {{"VX9KR_MIDI", "jack"}, {"VX9KR_TRACE", deviceTrace.string()}});
    // Up to 300 waits of 100 ms, about 30 s, for the simulator to say it is ready. A simulator
    // that ends before then fails at once with its output.
    for (int i = 0; i < 300 && !Said(device, "vx9kr-sim: ready"); ++i)
        ASSERT_FALSE(device.WaitForEnd(100ms)) << device.Output();
    ASSERT_TRUE(Said(device, "vx9kr-sim: ready")) << device.Output();

    ChildProcess loader(
        {VX9KR_FLASH_PROGRAM, "lcd", "--in", "VX9KR:MIDI OUT", "--out", "VX9KR:MIDI IN", "--folder",
         (folder.Path() / "LCD").string(), "--trace", loaderTrace.string()},
        {{"VX9KR_MIDI", "jack"}});
    ASSERT_TRUE(loader.WaitForEnd(120s)) << loader.Output();
    EXPECT_EQ(loader.ExitStatus(), 0) << loader.Output();
    // SIGTERM ends the simulator so that its trace gets its closing lines; the notes below expect
    // "closed" and "end".
    device.Signal(SIGTERM);
    ASSERT_TRUE(device.WaitForEnd(30s)) << device.Output();
    EXPECT_EQ(device.ExitStatus(), 0) << device.Output();

    const SplitTrace atDevice = Split(TraceLines(deviceTrace, "vx9kr-sim"));
    const SplitTrace atLoader = Split(TraceLines(loaderTrace, "vx9kr-flash"));
    // The simulator's notes must be exactly these, in this order, and no others.
    const std::vector<std::string> notes{
        "program vx9kr-sim " VX9KR_VERSION,
        "ports VX9KR:MIDI IN and VX9KR:MIDI OUT on jack",
        "out \"MIDI OUT\" closed",
        "end",
    };
    EXPECT_EQ(atDevice.notes, notes);
    const std::string toDevice = "in \"MIDI IN\"", fromDevice = "out \"MIDI OUT\"";
    const std::string sent = "out \"VX9KR:MIDI IN\"", received = "in \"VX9KR:MIDI OUT\"";
    // One key for each direction in each trace: all traffic goes over the single pair of ports.
    ASSERT_EQ(atDevice.messages.size(), 2u);
    ASSERT_EQ(atLoader.messages.size(), 2u);
    // More than ten messages sent, so that equal lists cannot be equal only because both are
    // nearly empty.
    EXPECT_GT(atLoader.messages.at(sent).size(), 10u);
    // Whole lists are compared, so every message must match in bytes and order: what the loader
    // sent is what the device received, and the other way round.
    EXPECT_EQ(atDevice.messages.at(toDevice), atLoader.messages.at(sent));
    EXPECT_EQ(atDevice.messages.at(fromDevice), atLoader.messages.at(received));
}

}  // namespace
}  // namespace vx9kr::test
