#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "coreflash/engine/LoadSequence.h"
#include "sim/chaos/ChaoticCable.h"
#include "sim/main/MainCpuArguments.h"
#include "tests/coreflash/PgmBuilder.h"
#include "tests/panelflash/LcdUpdateFiles.h"

// Whole updates run in virtual time against a simulated CPU, over a chaotic cable or a clean one,
// and the judgement of how each ended.
namespace vx9kr::test {

struct SeedRange {
    std::uint64_t first = 1;
    std::uint64_t count = 300;
};

// VX9KR_CHAOS_SEEDS=FIRST:COUNT, or the range that CI runs.
SeedRange ChaosSeeds();

// Where a run ended, as far as the judgement needs it.
struct RunEnd {
    bool success = false;
    std::string status;  // the status line's last text
    bool statusIsFailure = false;
    std::int64_t elapsedMs = 0;  // virtual
    std::size_t faults = 0;
    std::vector<sim::CableEvent> log;
};

struct LcdRun : RunEnd {
    LcdFiles files;
    bool inUpdateMode = false;
};

struct MainRun : RunEnd {
    std::vector<std::uint8_t> region1, region2;
    std::vector<sim::MainCpuRangeRecord> ranges;
};

// The LCD update as the guide runs it (EXEMODE_REMOVEDIR) of `folder`, holding UpdateFiles(),
// onto a device that holds an older firmware file.
LcdRun RunLcdUpdate(const std::string& folder, const std::optional<sim::ChaosSetup>& chaos);
// The Main CPU load of `file`, written from `pgm`, onto a device fresh from the factory.
MainRun RunMainLoad(const std::filesystem::path& file, const PgmBuilder& pgm,
                    const std::optional<sim::ChaosSetup>& chaos);

// Ways in which a protocol lets a damaged run look whole to any host that keeps to it: a success
// with the device holding something else is the protocol's, not the kit's, when the cable did
// what the gap names.
inline constexpr std::string_view kUncheckedFileName =
    "a file name damaged on its way: names travel without a check";
inline constexpr std::string_view kRequestIntoReplyCode =
    "a request's code damaged into its own reply code, which the device's refusal carries; the "
    "exit's reply is taken whatever its status";
inline constexpr std::string_view kUncheckedRange =
    "Set Range's start or size damaged: they travel without a check, and Verify's status is not "
    "examined";
inline constexpr std::string_view kSpareReply =
    "a spare reply (one sent twice, or the answer to a request sent twice) is held and taken as "
    "the next request's, and Verify's status is not examined";

struct Verdict {
    // Empty when the run kept its word: it said success and the device holds what the clean run
    // left, or it said failure in the system's words within the time that the faults can cost;
    // else why not, with what the cable did.
    std::string fault;
    // A success with the device holding something else, through this gap of the protocol.
    std::string_view gap;
};

Verdict JudgeLcdRun(const LcdRun& run, const LcdRun& clean);
Verdict JudgeMainRun(const MainRun& run, const MainRun& clean, const PgmBuilder& pgm);

// Turns a run that hangs into a failure: after `limit` of real time without a new Watch, it says
// what it watched and ends the test program.
class Watchdog {
  public:
    explicit Watchdog(std::chrono::seconds limit);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    void Watch(std::string what);

  private:
    void Guard();

    const std::chrono::seconds limit_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string what_;
    std::chrono::steady_clock::time_point deadline_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace vx9kr::test
