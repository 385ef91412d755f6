/*
 * Runs the LCD update and the Main CPU load in virtual time against simulated CPU models, either
 * directly or behind a ChaoticCable, and records how each run ended: outcome, status text, virtual
 * time taken, what the device holds and what the cable did. JudgeLcdRun and JudgeMainRun compare a
 * run with a clean run of the same update, which must come first because it supplies the time
 * baseline and, for the Main CPU, the reference ranges. Watchdog runs its own thread and ends the
 * program when one watched run takes too long in real time.
 */
#include "tests/chaos/ChaosRuns.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "coreflash/engine/LoadSequence.h"
#include "coreflash/engine/MainCpuLink.h"
#include "coreflash/engine/MainCpuProtocol.h"
#include "panelflash/engine/LcdRunBracket.h"
#include "panelflash/engine/LcdUpdater.h"
#include "platform/VirtualClock.h"
#include "platform/midi/simulator/SimulatorService.h"
#include "sim/lcd/LcdCpuModel.h"
#include "sim/main/MainCpuModel.h"
#include "tests/coreflash/RecordingLoadReporter.h"
#include "tests/panelflash/RecordingReport.h"

namespace vx9kr::test {
namespace {

using midi::SimulatorService;
using sim::ChaoticCable;

// What the LCD run shows when it fails; each text goes on with the device's words or a number.
constexpr const char* kLcdFailureTexts[] = {
    "MIDI error ",         "Erase error : ",         "Remove directory error : ",
    "Delete & rename  : ", "Set file name error : ", "Download error : ",
    "CheckSum error : ",   "Status error : ",
};

// A run counts as failing in its own words only when the status equals the text for its outcome
// exactly; outcomes missing here, LOAD_COMPLETE among them, never count.
const std::map<LoadOutcome, std::string> kMainFailureTexts = {
    {LOAD_FAILED_GET_MODEL_NAME, "Get model name failed!!"},
    {LOAD_FAILED_COMPARE_MODEL_NAME, "Compare model name error!!"},
    {LOAD_FAILED_SELECT_DEVICE, "Select Device failed!!"},
    {LOAD_FAILED_COPY, "Copy failed!!"},
    {LOAD_FAILED_LOAD, "Load failed!!"},
    {LOAD_FAILED_UNINSTALL_1, "Uninstall failed(1)!!"},
    {LOAD_FAILED_UNINSTALL_2, "Uninstall failed(2)!!"},
    {LOAD_FAILED_INSTALL, "Install failed!!"},
    {LOAD_FAILED_VERIFY, "Verify error!!"},
};

// The device on the run's service: the CPU itself, or the CPU behind the chaotic cable.
std::shared_ptr<midi::DeviceModel> OnCable(std::shared_ptr<midi::DeviceModel> cpu,
                                           const std::optional<sim::ChaosSetup>& chaos,
                                           std::shared_ptr<ChaoticCable>& cable) {
    // Without chaos the cable stays null, so KeepCableLog later leaves the run's fault count and
    // log untouched.
    if (!chaos)
        return cpu;
    // The cable goes back through the reference so its log can still be read after the service
    // that used it is gone.
    cable = std::make_shared<ChaoticCable>(std::move(cpu), *chaos);
    return cable;
}

void KeepCableLog(const std::shared_ptr<ChaoticCable>& cable, RunEnd& end) {
    if (!cable)
        return;
    end.faults = cable->EventCount();
    end.log = cable->Log();
}

// Each fault costs the host at most one full wait for a reply that never comes, and one more
// when a stray reply (a duplicate, a late one) makes it wait again.
std::int64_t TimeBound(const RunEnd& clean, std::size_t faults, int limitMs) {
    // With a clean run of 3000 ms, 2 faults and a 500 ms limit, the bound is 3000 + 3·2·500 = 6000
    // ms; the extra one leaves slack even when there are no faults.
    return clean.elapsedMs + static_cast<std::int64_t>(faults + 1) * 2 * limitMs;
}

std::string WithCableLog(std::string why, const RunEnd& run) {
    why += "; the cable did " + std::to_string(run.faults) + " thing(s):";
    for (const sim::CableEvent& event : run.log)
        why += "\n    " + sim::Describe(event);
    return why;
}

std::string JudgeEnd(const RunEnd& run, const RunEnd& clean, int limitMs) {
    // A failed run passes only if it showed a recognised failure text; both successes and failures
    // must also keep within the time bound.
    if (!run.success && !run.statusIsFailure)
        return "it failed without saying so in its own words: \"" + run.status + "\"";
    const std::int64_t bound = TimeBound(clean, run.faults, limitMs);
    if (run.elapsedMs > bound) {
        return "it took " + std::to_string(run.elapsedMs) + " ms, more than the " +
               std::to_string(bound) + " ms its faults can cost";
    }
    return {};
}

// Names each held file that is unexpected or whose bytes differ, then each expected file that is
// missing; an empty result means the two sets match.
std::string DifferentFiles(const LcdFiles& held, const LcdFiles& expected) {
    std::string names;
    for (const auto& [name, bytes] : held)
        if (auto it = expected.find(name); it == expected.end() || it->second != bytes)
            names += " '" + name + "'";
    for (const auto& [name, bytes] : expected)
        if (!held.count(name))
            names += " missing '" + name + "'";
    return names;
}

}  // namespace

SeedRange ChaosSeeds() {
    SeedRange range;
    const char* text = std::getenv("VX9KR_CHAOS_SEEDS");
    if (!text)
        return range;
    unsigned long long first = 0, count = 0;
    // Both numbers must parse; anything else keeps the default range, while "500:20", for example,
    // runs seeds 500 through 519.
    if (std::sscanf(text, "%llu:%llu", &first, &count) == 2)
        range = {first, count};
    return range;
}

LcdRun RunLcdUpdate(const std::string& folder, const std::optional<sim::ChaosSetup>& chaos) {
    VirtualClock clock;
    sim::LcdCpuBehaviour behaviour;
    // The device starts with an older firmware file, so the update has something to replace.
    behaviour.initialFiles["kt4w0100.bin"] = Firmware(10, 9);
    const auto device = std::make_shared<sim::LcdCpuModel>(std::move(behaviour));
    std::shared_ptr<ChaoticCable> cable;
    LcdRun run;
    {
        SimulatorService service(clock, OnCable(device, chaos, cable),
                                 midi::WireSpeed::MidiCable());
        CLcdMidiLink link(service, clock);
        RecordingReport report;
        CLcdUpdater updater(link, report, clock);
        std::string folderText = folder;
        const std::string port = SimulatorService::kPortName;
        LcdOutcome outcome{LCD_FAILED_INTERNAL};
        // EndLcdRun only follows a successful BeginLcdRun; otherwise the outcome stays
        // LCD_FAILED_INTERNAL.
        if (BeginLcdRun(link, report, port, port)) {
            outcome = updater.RunUpdate(folderText);
            EndLcdRun(link, report, outcome, folderText);
        }
        run.elapsedMs = clock.NowMs();
        run.status = report.status;
        // Success needs both a succeeding outcome and the final "Complete!" status.
        run.success = outcome.Succeeded() && report.status == "Complete!";
        // Each failure text is continued by device words or a number, so a prefix match is used,
        // together with a failing outcome and error colours.
        for (const char* text : kLcdFailureTexts)
            if (!outcome.Succeeded() && report.colours == STATUS_ERROR &&
                report.status.starts_with(text))
                run.statusIsFailure = true;
    }
    run.files = device->Files();
    run.inUpdateMode = device->InUpdateMode();
    KeepCableLog(cable, run);
    return run;
}

MainRun RunMainLoad(const std::filesystem::path& file, const PgmBuilder& pgm,
                    const std::optional<sim::ChaosSetup>& chaos) {
    VirtualClock clock;
    const auto device = std::make_shared<sim::MainCpuModel>();
    std::shared_ptr<ChaoticCable> cable;
    MainRun run;
    {
        SimulatorService service(clock, OnCable(device, chaos, cable),
                                 midi::WireSpeed::MidiCable());
        CMainCpuLink link(service, clock);
        CLoadSequence sequence(clock);
        RecordingLoadReporter report;
        const LoadOutcome outcome = sequence.Run(file, 0, 0, link, report);
        run.elapsedMs = clock.NowMs();
        run.status = report.status;
        // As with the LCD, success needs both the outcome and the exact completion status.
        run.success = outcome == LOAD_COMPLETE && report.status == "Complete! Please, restart.";
        const auto text = kMainFailureTexts.find(outcome);
        run.statusIsFailure = text != kMainFailureTexts.end() && text->second == report.status;
    }
    const std::vector<std::uint8_t> memory = device->Memory();
    const auto region = [&](std::uint32_t address, std::uint32_t size) {
        // The memory is copied once, and each region is then taken from it by address and size.
        return std::vector<std::uint8_t>(memory.begin() + address, memory.begin() + address + size);
    };
    run.region1 = region(pgm.region1Address, pgm.region1Size);
    run.region2 = region(pgm.region2Address, pgm.region2Size);
    run.ranges = device->Ranges();
    KeepCableLog(cable, run);
    return run;
}

Verdict JudgeLcdRun(const LcdRun& run, const RunEnd& clean, const LcdFiles& firmware) {
    std::string why = JudgeEnd(run, clean, LCD_REPLY_TIMEOUT_MS);
    // Only a run that claims success is checked against what the device holds; a failure stated in
    // the system's words is enough whatever is left on the device.
    if (why.empty() && run.success) {
        if (const std::string names = DifferentFiles(run.files, firmware); !names.empty())
            why = "it said \"Complete!\", yet the device holds other files:" + names;
        else if (run.inUpdateMode)
            why = "it said \"Complete!\", yet the device is still in its update mode";
        // When a known protocol gap explains the mismatch, the verdict carries that gap and no
        // fault, so OverSeeds counts the seed as passed.
        if (!why.empty())
            if (const std::string_view gap = LcdGapExplaining(run, firmware); !gap.empty())
                return {{}, gap};
    }
    // The cable's log is added only to a non-empty fault.
    return {why.empty() ? why : WithCableLog(why, run), {}};
}

Verdict JudgeMainRun(const MainRun& run, const MainRun& clean, const PgmBuilder& pgm) {
    std::string why = JudgeEnd(run, clean, CMainCpuProtocol::REPLY_TIMEOUT_MS);
    if (why.empty() && run.success) {
        if (run.region1 != pgm.ImageAt(pgm.region1Address, pgm.region1Size) ||
            run.region2 != pgm.ImageAt(pgm.region2Address, pgm.region2Size))
            why = "it said it was complete, yet the regions do not hold the image's bytes";
        else if (run.ranges != clean.ranges)
            why =
                "it said it was complete, yet the device did not install what a clean load "
                "installs";
        if (!why.empty())
            if (const std::string_view gap = MainGapExplaining(run, clean, pgm); !gap.empty())
                return {{}, gap};
    }
    return {why.empty() ? why : WithCableLog(why, run), {}};
}

// thread_ is declared last, so Guard starts only once every other member is initialised.
Watchdog::Watchdog(std::chrono::seconds limit)
    : limit_(limit),
      deadline_(std::chrono::steady_clock::now() + limit),
      thread_([this] { Guard(); }) {}

// stopping_ is set under the lock before the notify, so Guard cannot miss it between its check and
// its wait.
Watchdog::~Watchdog() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

// Watch moves the deadline without notifying; Guard notices on its next timeout because it checks
// the time again against the current deadline.
void Watchdog::Watch(std::string what) {
    std::lock_guard lock(mutex_);
    what_ = std::move(what);
    deadline_ = std::chrono::steady_clock::now() + limit_;
}

void Watchdog::Guard() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // A timeout alone is not enough: the deadline may have moved since the wait began, and
        // spurious wakeups or moved deadlines simply loop.
        if (changed_.wait_until(lock, deadline_) == std::cv_status::timeout &&
            std::chrono::steady_clock::now() >= deadline_ && !stopping_) {
            std::fprintf(stderr, "%s has not ended after %lld s of real time: it hangs\n",
                         what_.c_str(), static_cast<long long>(limit_.count()));
            // abort ends the whole test program, so a run that hangs cannot stall the suite.
            std::abort();
        }
    }
}

}  // namespace vx9kr::test
