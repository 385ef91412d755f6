/*
 * Runs vx9kr-flash in this process against a simulated LCD or main CPU and checks that the --trace
 * file holds the same MIDI messages the device really exchanged, in the same order, along with a
 * fixed set of notes and the outcome. RecordingDevice sits between the simulator service and the
 * CPU model. It notes each message on the way in, and it hands the model a wrapping wire so that
 * each reply is noted on the way out. Parse reads a trace file back into notes and messages, so
 * the two records can be compared with one equality. The fixture's makeService builds a new
 * RecordingDevice around whatever `cpu` holds when the command asks for a service, so a test sets
 * `cpu` before Run and reads `device` after it. Other tests cover step names, appending across
 * runs, the option against the environment's file, the help text, running without a file, and an
 * unwritable file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/FlashCommand.h"
#include "coreflash/engine/LoadOutcomeTrace.h"
#include "harness/TempFolder.h"
#include "panelflash/engine/LcdCommands.h"
#include "panelflash/engine/LcdOutcomeTrace.h"
#include "platform/VirtualClock.h"
#include "platform/midi/simulator/SimulatorService.h"
#include "sim/lcd/LcdCpuModel.h"
#include "sim/main/MainCpuModel.h"
#include "tests/coreflash/PgmBuilder.h"
#include "tests/support/TraceLines.h"

namespace {

using vx9kr::sim::Bytes;

// The simulator's port name, given to both --in and --out; Parse also uses it to tell this port's
// messages apart from every other note.
const std::string kPort = vx9kr::midi::SimulatorService::kPortName;

// One message as the trace names it from the host's side: "out" reached the device, "in" came
// from it.
struct Crossing {
    // "out", "in" or "in-cut" as RecordingDevice notes them, or whatever ParseMessage reports for
    // a trace line.
    std::string direction;
    Bytes bytes;
    // The defaulted equality lets whole recorded sequences be compared with one EXPECT_EQ.
    friend bool operator==(const Crossing&, const Crossing&) = default;
};

// The device as a test sees it: every message it received and every one it sent, in order.
class RecordingDevice final : public vx9kr::midi::DeviceModel {
  public:
    // The wrapped model is the simulated CPU, which does all the real work; this class only notes
    // what passes.
    explicit RecordingDevice(std::shared_ptr<vx9kr::midi::DeviceModel> inner)
        : inner_(std::move(inner)) {}

    // The message is noted before the inner model sees it, so any reply sent from inside Receive
    // is recorded after the message that caused it, matching the order a trace should show.
    void Receive(std::span<const std::uint8_t> message, vx9kr::midi::DeviceWire& wire) override {
        Note("out", {message.begin(), message.end()});
        Wire recording(*this, wire);
        inner_->Receive(message, recording);
    }

    // Returns a copy taken under the lock, so the caller gets a stable snapshot even if more
    // crossings are noted afterwards.
    std::vector<Crossing> Crossings() const {
        const std::lock_guard lock(mutex_);
        return crossings_;
    }

  private:
    // Forwards every send to the wrapped wire after noting it. A delayed reply is noted when it is
    // scheduled, not when the delay runs out, and a cut message is noted as "in-cut".
    class Wire final : public vx9kr::midi::DeviceWire {
      public:
        Wire(RecordingDevice& device, vx9kr::midi::DeviceWire& wire)
            : device_(device), wire_(wire) {}
        void Send(std::vector<std::uint8_t> message) override {
            device_.Note("in", message);
            wire_.Send(std::move(message));
        }
        void SendIncomplete(std::vector<std::uint8_t> bytes) override {
            device_.Note("in-cut", bytes);
            wire_.SendIncomplete(std::move(bytes));
        }
        void SendLater(vx9kr::Clock::Duration delay, std::vector<std::uint8_t> message) override {
            device_.Note("in", message);
            wire_.SendLater(delay, std::move(message));
        }

      private:
        RecordingDevice& device_;
        vx9kr::midi::DeviceWire& wire_;
    };

    // Shared by Receive and by the wire, so it takes the lock for each append.
    void Note(std::string direction, Bytes bytes) {
        const std::lock_guard lock(mutex_);
        crossings_.push_back({std::move(direction), std::move(bytes)});
    }

    std::shared_ptr<vx9kr::midi::DeviceModel> inner_;
    // Mutable so the const Crossings can lock it too.
    mutable std::mutex mutex_;
    std::vector<Crossing> crossings_;
};

// Splits on newlines; a trailing newline adds no empty entry, and empty text gives none, so
// "a\nb\n" gives {"a", "b"}.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Reads the file as raw bytes. A file that cannot be opened reads as an empty string, which Parse
// turns into an empty trace.
std::string Read(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// A trace read back: its lines without the program's name and the time, which must stand in front
// of each, the times of a run never going back; and the messages among them.
struct ReadTrace {
    std::vector<std::string> notes;
    std::vector<Crossing> crossings;
};

// Every line must split into the program name and a time. Lines that fail to split fail the test
// and are then skipped. Message lines on kPort become crossings, after checking that their stated
// length matches the bytes given. Every other line, including messages on another port, is kept as
// a note.
ReadTrace Parse(const std::string& text) {
    ReadTrace trace;
    // The last time seen. It is reset at each "program" note so that runs appended to one file
    // each start again from zero.
    long long last = 0;
    for (const std::string& line : Lines(text)) {
        const auto timed = vx9kr::test::SplitTimedLine(line);
        EXPECT_TRUE(timed && timed->program == "vx9kr-flash") << line;
        if (!timed)
            continue;
        const std::string& rest = timed->entry;
        // Each run of the program counts from its own beginning.
        if (rest.starts_with("program "))
            last = 0;
        EXPECT_GE(timed->microseconds, last) << line;
        last = timed->microseconds;
        const auto message = vx9kr::test::ParseMessage(rest);
        if (!message || message->port != kPort) {
            trace.notes.push_back(rest);
            continue;
        }
        EXPECT_EQ(message->length, message->bytes.size()) << line;
        trace.crossings.push_back({message->direction, message->bytes});
    }
    return trace;
}

// Gives varied, repeatable content: byte i is first + 7·i, wrapped to 8 bits, so Filled(3, 2) is
// {2, 9, 16}.
Bytes Filled(std::size_t size, std::uint8_t first) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(first + i * 7);
    return bytes;
}

// vx9kr-flash in this process against a simulated CPU in virtual time, the device's every message
// recorded beside the trace.
class FlashTraceTest : public testing::Test {
  protected:
    // Clears both streams so each run's text stands alone. traceFile fills the environment's trace
    // field, which the tests call the variable, and an empty string stands for none. The false
    // takes the place of the terminal flag, so output is written as off a terminal.
    int Run(const std::vector<std::string>& args, const std::string& traceFile = {}) {
        out.str("");
        err.str("");
        vx9kr::cli::FlashEnvironment env{makeService, clock, out, err, false, traceFile};
        return vx9kr::cli::RunFlashCommand(args, env);
    }

    // Writes five files into an LCD folder under `data` and returns the command line that points
    // at that folder. The firmware's first four bytes are overwritten with the text TB3K before it
    // is written as the .pgm file.
    std::vector<std::string> LcdArgs() {
        std::copy_n("TB3K", 4, firmware.begin());
        const std::vector<std::pair<std::string, Bytes>> files{{"qrx41m.bin", Filled(100, 1)},
                                                               {"kt4w0200.bin", Filled(3600, 2)},
                                                               {"pix70200.bin", Filled(100, 3)},
                                                               {"fxt60200.bin", Filled(100, 4)},
                                                               {"hq200200.pgm", firmware}};
        std::filesystem::create_directories(data.Path() / "LCD");
        for (const auto& [name, bytes] : files)
            data.Write("LCD/" + name, bytes);
        return {"lcd", "--in", kPort, "--out", kPort, "--folder", (data.Path() / "LCD").string()};
    }

    // Same layout as MainCpuCommandTest's SmallImage: blocks of 0x1000, region 1 of one block at
    // 0, region 2 of two blocks at 0x1000, and pages 0 and 2 present.
    std::vector<std::string> MainArgs() {
        PgmBuilder pgm;
        pgm.blockSize = 0x1000;
        pgm.imageSize = 3 * 4096 + 100;
        pgm.region1Address = 0;
        pgm.region1Size = 0x1000;
        pgm.region2Address = 0x1000;
        pgm.region2Size = 0x2000;
        pgm.pages = {{0, PgmBuilder::Page(1)}, {2, PgmBuilder::Page(3)}};
        const auto file = data.Write("main.pgm", pgm.Build());
        return {"main", "--in", kPort, "--out", kPort, "--file", file.string()};
    }

    vx9kr::VirtualClock clock;
    // Each test sets this before Run; makeService wraps whatever model it holds at that moment.
    std::shared_ptr<vx9kr::midi::DeviceModel> cpu;
    // Replaced on every Run, so Crossings always reflects only the latest run.
    std::shared_ptr<RecordingDevice> device;
    // The requested DeviceStart is ignored here; the test's own `cpu` decides which model answers.
    std::function<vx9kr::midi::ServiceChoice(vx9kr::cli::DeviceStart)> makeService =
        [this](vx9kr::cli::DeviceStart) {
            device = std::make_shared<RecordingDevice>(cpu);
            return vx9kr::midi::ServiceChoice{
                std::make_unique<vx9kr::midi::SimulatorService>(clock, device)};
        };
    std::ostringstream out;
    std::ostringstream err;
    Bytes firmware = Filled(100, 5);
    vx9kr::test::TempFolder data;
    // A folder kept apart from `data` so that a run without a trace can be checked to have written
    // nothing into it.
    vx9kr::test::TempFolder traces;
};

// One traced run: which CPU it targets, that CPU's behaviour (only the behaviour matching `lcd` is
// used), the exit status expected, and the outcome note expected.
struct TracedRun {
    const char* name;
    bool lcd;
    vx9kr::sim::LcdCpuBehaviour lcdBehaviour;
    vx9kr::sim::MainCpuBehaviour mainBehaviour;
    int exitStatus;
    const char* outcome;
};

// The refusal's text, "Bad sum", reappears in the expected outcome of LcdChecksumRefused, showing
// that the device's own reason reaches the trace.
vx9kr::sim::LcdCpuBehaviour LcdRefusing(std::uint16_t command) {
    vx9kr::sim::LcdCpuBehaviour behaviour;
    behaviour.refusals.push_back({command, std::nullopt, "Bad sum"});
    return behaviour;
}

// The model stops answering from the given request on; LcdSilentAfterModelName passes 2 and
// expects the run to fail at the version step with a link error.
vx9kr::sim::LcdCpuBehaviour LcdSilentFrom(std::size_t request) {
    vx9kr::sim::LcdCpuBehaviour behaviour;
    behaviour.silentFrom = request;
    return behaviour;
}

// Makes the given request fail, so MainSelectDeviceFails expects the run to end at select device.
vx9kr::sim::MainCpuBehaviour MainFailing(vx9kr::sim::MainCpuRequest request) {
    vx9kr::sim::MainCpuBehaviour behaviour;
    behaviour.failures.push_back({request, std::nullopt});
    return behaviour;
}

// Successful runs exit with 0 and failed ones with 1. Each outcome note shows the step and the
// text the user saw.
const TracedRun kTracedRuns[] = {
    {"LcdComplete", true, {}, {}, 0, "outcome: success: Complete!"},
    {"LcdChecksumRefused",
     true,
     LcdRefusing(LCD_CMD_CHECKSUM),
     {},
     1,
     "outcome: failed at checksum: CheckSum error : Bad sum."},
    {"LcdSilentAfterModelName",
     true,
     LcdSilentFrom(2),
     {},
     1,
     "outcome: failed at version, link error 10: MIDI error 10."},
    {"MainComplete", false, {}, {}, 0, "outcome: success: Complete! Please, restart."},
    {"MainSelectDeviceFails",
     false,
     {},
     MainFailing(vx9kr::sim::MainCpuRequest::SelectDevice),
     1,
     "outcome: failed at select device: Select Device failed!!"},
};

// A step is named in the trace by what it does, each by a name of its own; one the kit does not
// name yet still gets a line, by its number.
TEST(TraceStepNames, EachStepHasANameOfItsOwnAndAnUnnamedOneItsNumber) {
    // The set's size must equal LCD_FAILED_INTERNAL, so two steps sharing a name shrink the set
    // and fail the check.
    std::set<std::string> lcd;
    for (int step = LCD_FAILED_FIND_FILES; step <= LCD_FAILED_INTERNAL; ++step)
        lcd.insert(LcdStepTraceName(static_cast<LcdStep>(step)));
    EXPECT_EQ(lcd.size(), static_cast<std::size_t>(LCD_FAILED_INTERNAL));
    // A value outside the enumeration falls back to "step " followed by its number instead of
    // failing.
    EXPECT_EQ(LcdStepTraceName(static_cast<LcdStep>(1000)), "step 1000");
    // The outcome text builds on the step name, so an unnamed step with link error 3 still gets a
    // full outcome.
    EXPECT_EQ(LcdOutcomeTraceText({static_cast<LcdStep>(1000), 3}),
              "outcome: failed at step 1000, link error 3: MIDI error 3.");

    std::set<std::string> main;
    for (int step = LOAD_FAILED_FILE_NOT_FOUND; step <= LOAD_FAILED_VERIFY; ++step)
        main.insert(LoadStepTraceName(static_cast<LoadOutcome>(step)));
    // The same distinct-name check for the main CPU's load outcomes.
    EXPECT_EQ(main.size(), static_cast<std::size_t>(LOAD_FAILED_VERIFY));
    EXPECT_EQ(LoadStepTraceName(static_cast<LoadOutcome>(1000)), "step 1000");
}

class FlashTraceRunTest : public FlashTraceTest, public testing::WithParamInterface<TracedRun> {};

// The kind of CPU and the arguments both follow the case; --trace is appended last, after the
// command's own options.
TEST_P(FlashTraceRunTest, TheTraceHoldsWhatTheDeviceReceivedAndSentAndTheOutcome) {
    const TracedRun& run = GetParam();
    if (run.lcd)
        cpu = std::make_shared<vx9kr::sim::LcdCpuModel>(run.lcdBehaviour);
    else
        cpu = std::make_shared<vx9kr::sim::MainCpuModel>(run.mainBehaviour);
    std::vector<std::string> args = run.lcd ? LcdArgs() : MainArgs();
    const auto file = traces.Path() / "trace.txt";
    args.insert(args.end(), {"--trace", file.string()});

    // Standard error is printed when the exit status differs, which shows why the run stopped.
    EXPECT_EQ(Run(args), run.exitStatus) << err.str();

    const ReadTrace trace = Parse(Read(file));
    // The trace must list exactly the messages the device saw and sent, in the same order and with
    // the same bytes.
    EXPECT_EQ(trace.crossings, device->Crossings());
    // More than two messages ensures that a real exchange happened, so the equality above is not
    // trivially met.
    EXPECT_GT(trace.crossings.size(), 2u);
    // Apart from messages, the trace holds only these notes, in this order. VX9KR_VERSION joins
    // the first string literal, so the program note carries the build's version.
    const std::vector<std::string> expected{
        "program vx9kr-flash " VX9KR_VERSION,
        "service simulator",
        "out \"" + kPort + "\" opened",
        "in \"" + kPort + "\" opened",
        "out \"" + kPort + "\" closed",
        "in \"" + kPort + "\" closed",
        run.outcome,
        "end",
    };
    EXPECT_EQ(trace.notes, expected);
}

// Each instance is named after its case, such as LcdComplete.
INSTANTIATE_TEST_SUITE_P(Runs, FlashTraceRunTest, testing::ValuesIn(kTracedRuns),
                         [](const auto& info) { return std::string(info.param.name); });

// Three runs that all pass the same variable file. Only the second also passes --trace, so it must
// go to the named file alone, while the first and third are appended to the variable file.
TEST_F(FlashTraceTest, EachRunIsAppendedAndTheOptionWinsOverTheVariable) {
    cpu = std::make_shared<vx9kr::sim::LcdCpuModel>();
    const auto named = traces.Path() / "named.txt";
    const auto variable = traces.Path() / "variable.txt";
    const std::vector<std::string> args = LcdArgs();
    std::vector<std::string> withOption = args;
    withOption.insert(withOption.end(), {"--trace", named.string()});

    EXPECT_EQ(Run(args, variable.string()), 0) << err.str();
    // Copied now because the next Run replaces `device`, and the first run's record would be lost.
    std::vector<Crossing> both = device->Crossings();
    EXPECT_EQ(Run(withOption, variable.string()), 0) << err.str();
    // The named file holds only the second run.
    EXPECT_EQ(Parse(Read(named)).crossings, device->Crossings());
    EXPECT_EQ(Run(args, variable.string()), 0) << err.str();
    const std::vector<Crossing> third = device->Crossings();
    both.insert(both.end(), third.begin(), third.end());

    // The variable file holds the first and third runs back to back. Parse resets its time check
    // at each program note, and there are exactly two "end" notes.
    const ReadTrace appended = Parse(Read(variable));
    EXPECT_EQ(appended.crossings, both);
    EXPECT_EQ(std::count(appended.notes.begin(), appended.notes.end(), "end"), 2);
}

// The option is listed in the help, but the synopsis for main must end right after FILE.pgm,
// without --trace.
TEST_F(FlashTraceTest, TheHelpNamesTheOptionAndTheSynopsisLeavesItOut) {
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(out.str().find("\n  --trace FILE      lcd, erase-ad and main: appends every MIDI"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("\n       vx9kr-flash main --in NAME --out NAME --file FILE.pgm\n"),
              std::string::npos)
        << out.str();
}

// With no --trace and no variable, nothing appears in the traces folder and nothing is said on
// standard error, yet messages did flow.
TEST_F(FlashTraceTest, WithoutAFileNothingIsWritten) {
    cpu = std::make_shared<vx9kr::sim::LcdCpuModel>();
    EXPECT_EQ(Run(LcdArgs()), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_TRUE(std::filesystem::is_empty(traces.Path()));
    EXPECT_FALSE(device->Crossings().empty());
}

// A trace path that cannot be opened for writing.
struct UnwritableTrace {
    const char* name;
    const char* file;  // under the test's folder for traces
};

class UnwritableTraceTest : public FlashTraceTest,
                            public testing::WithParamInterface<UnwritableTrace> {};

// A first, untraced run records the messages and the files the LCD model ends up holding. The
// traced second run must match both, so a failed trace changes nothing about the update.
TEST_P(UnwritableTraceTest, IsSaidOnceAndTheUpdateGoesOnAsWithout) {
    // Created for the AFolderInItsPlace case, whose trace path is this existing directory.
    std::filesystem::create_directories(traces.Path() / "a folder");
    cpu = std::make_shared<vx9kr::sim::LcdCpuModel>();
    std::vector<std::string> args = LcdArgs();
    EXPECT_EQ(Run(args), 0) << err.str();
    const std::vector<Crossing> untraced = device->Crossings();
    // Kept because `cpu` is replaced with a fresh model before the second run.
    const auto lcd = std::static_pointer_cast<vx9kr::sim::LcdCpuModel>(cpu);
    const auto files = lcd->Files();

    cpu = std::make_shared<vx9kr::sim::LcdCpuModel>();
    const std::string file = (traces.Path() / GetParam().file).string();
    args.insert(args.end(), {"--trace", file});
    // The update still succeeds, exiting with 0.
    EXPECT_EQ(Run(args), 0);

    const std::vector<std::string> said = Lines(err.str());
    // The failure is reported once, not once for each message that could not be written.
    ASSERT_EQ(said.size(), 1u) << err.str();
    // rfind with position 0 can only match at the start, so this checks that the message begins
    // with the prefix.
    EXPECT_EQ(said[0].rfind("vx9kr-flash: cannot write the trace to '" + file + "': ", 0), 0u)
        << said[0];
    EXPECT_NE(said[0].find("; going on without it"), std::string::npos) << said[0];
    EXPECT_EQ(device->Crossings(), untraced);
    EXPECT_EQ(std::static_pointer_cast<vx9kr::sim::LcdCpuModel>(cpu)->Files(), files);
    EXPECT_TRUE(out.str().ends_with("Complete!\n")) << out.str();
}

// One path whose parent folder does not exist, and one path that is a directory.
const UnwritableTrace kUnwritableTraces[] = {
    {"FolderMissing", "missing/trace.txt"},
    {"AFolderInItsPlace", "a folder"},
};

INSTANTIATE_TEST_SUITE_P(Files, UnwritableTraceTest, testing::ValuesIn(kUnwritableTraces),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
