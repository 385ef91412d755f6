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

#include "sim/chaos/ChaoticCable.h"
#include "tests/chaos/ProtocolGaps.h"
#include "tests/chaos/RunEnd.h"
#include "tests/coreflash/PgmBuilder.h"

// Whole updates run in virtual time against a simulated CPU, over a chaotic cable or a clean one,
// and the judgement of how each ended.
namespace vx9kr::test {

struct SeedRange {
    std::uint64_t first = 1;
    std::uint64_t count = 300;
};

// VX9KR_CHAOS_SEEDS=FIRST:COUNT, or the range that CI runs.
SeedRange ChaosSeeds();

// The LCD update as the guide runs it (EXEMODE_REMOVEDIR) of `folder`, holding UpdateFiles(),
// onto a device that holds an older firmware file.
LcdRun RunLcdUpdate(const std::string& folder, const std::optional<sim::ChaosSetup>& chaos);
// The Main CPU load of `file`, written from `pgm`, onto a device fresh from the factory.
MainRun RunMainLoad(const std::filesystem::path& file, const PgmBuilder& pgm,
                    const std::optional<sim::ChaosSetup>& chaos);

struct Verdict {
    // Empty when the run kept its word: it said success and the device holds the kit's firmware,
    // or it said failure in the system's words within the time that the faults can cost; else why
    // not, with what the cable did.
    std::string fault;
    // A success with the device holding something else, through this gap of the protocol.
    std::string_view gap;
};

// `firmware`: what the device holds after a whole update, the kit's files as installed.
Verdict JudgeLcdRun(const LcdRun& run, const RunEnd& clean, const LcdFiles& firmware);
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
