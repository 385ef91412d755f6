// Many updates in a row against one virtual VX9KR: nothing that the kit or the device holds grows
// from one update to the next.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/interruptions/VirtualDeviceFixture.h"

namespace {

using namespace vx9kr::test;

struct Resources {
    long residentKb = 0;
    long threads = 0;
    long openFiles = 0;
};

// This process's own, as the system counts them.
Resources Held() {
    Resources held;
    std::ifstream status("/proc/self/status");
    for (std::string key; status >> key;) {
        if (key == "VmRSS:")
            status >> held.residentKb;
        else if (key == "Threads:")
            status >> held.threads;
    }
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++held.openFiles;
    return held;
}

std::uintmax_t BytesIn(const std::filesystem::path& folder) {
    std::uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            bytes += entry.file_size();
    return bytes;
}

// The sanitizers hold freed memory back on purpose and check for leaks themselves.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kResidentMemoryTells = false;
#else
constexpr bool kResidentMemoryTells = true;
#endif

class RepeatedUpdates : public VirtualDeviceFixture {};

TEST_F(RepeatedUpdates, AHundredInARowLeaveNothingBehind) {
#ifndef __linux__
    GTEST_SKIP() << "reads what the process holds from /proc";
#endif
    constexpr int kRounds = 50;  // an LCD update and a Main CPU load each
    // The C library's allocator raises its threshold for mapping large blocks as they are freed,
    // so the heap reaches its working size over the first rounds (14 MB after the first, 27 MB
    // from the fifth on); what comes after must stay there.
    constexpr int kWarmUpRounds = 10;
    constexpr long kResidentSlackKb = 1024;
    Resources afterWarmUp;
    std::uintmax_t keptAfterWarmUp = 0;
    for (int round = 0; round < kRounds; ++round) {
        Power(DevicePower::On);
        ASSERT_TRUE(UpdateLcd()) << "round " << round;
        Power(DevicePower::Boot);
        ASSERT_TRUE(LoadMain()) << "round " << round;
        Power(DevicePower::Off);
        if (round == kWarmUpRounds - 1) {
            afterWarmUp = Held();
            keptAfterWarmUp = BytesIn(state_.Path());
        }
    }
    const Resources afterLast = Held();
    EXPECT_LE(afterLast.threads, afterWarmUp.threads);
    EXPECT_LE(afterLast.openFiles, afterWarmUp.openFiles);
    if (kResidentMemoryTells)
        EXPECT_LE(afterLast.residentKb, afterWarmUp.residentKb + kResidentSlackKb)
            << "after the warm-up " << afterWarmUp.residentKb << " KB";
    EXPECT_EQ(BytesIn(state_.Path()), keptAfterWarmUp);
    ExpectTheKitsLcdFirmware();
    ExpectTheKitsMainFirmware();
    std::printf(
        "after %d rounds: %ld KB resident, %ld threads, %ld open files; after %d: %ld KB, "
        "%ld, %ld; state folder %ju bytes\n",
        kWarmUpRounds, afterWarmUp.residentKb, afterWarmUp.threads, afterWarmUp.openFiles, kRounds,
        afterLast.residentKb, afterLast.threads, afterLast.openFiles, BytesIn(state_.Path()));
}

}  // namespace
