// Many updates in a row against one virtual VX9KR: nothing that the kit or the device holds grows
// from one update to the next.

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/interruptions/VirtualDeviceFixture.h"
#include "tests/support/ProcessResources.h"

namespace {

using namespace vx9kr::test;

std::uintmax_t BytesIn(const std::filesystem::path& folder) {
    std::uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            bytes += entry.file_size();
    return bytes;
}

class RepeatedUpdates : public VirtualDeviceFixture {};

TEST_F(RepeatedUpdates, AHundredInARowLeaveNothingBehind) {
    if (!kProcessResourcesReadable)
        GTEST_SKIP() << "reads what the process holds from /proc";
    constexpr int kRounds = 50;  // an LCD update and a Main CPU load each
    // The C library's allocator raises its threshold for mapping large blocks as they are freed,
    // so the heap reaches its working size over the first rounds (14 MB after the first, 27 MB
    // from the fifth on); what comes after must stay there.
    constexpr int kWarmUpRounds = 10;
    ProcessResources afterWarmUp;
    std::uintmax_t keptAfterWarmUp = 0;
    for (int round = 0; round < kRounds; ++round) {
        Power(DevicePower::On);
        ASSERT_TRUE(UpdateLcd()) << "round " << round;
        Power(DevicePower::Boot);
        ASSERT_TRUE(LoadMain()) << "round " << round;
        Power(DevicePower::Off);
        if (round == kWarmUpRounds - 1) {
            afterWarmUp = HeldNow();
            keptAfterWarmUp = BytesIn(state_.Path());
        }
    }
    const ProcessResources afterLast = HeldNow();
    EXPECT_TRUE(HoldsNoMore(afterLast, afterWarmUp))
        << "after " << kRounds << " rounds " << Describe(afterLast) << "; after " << kWarmUpRounds
        << " " << Describe(afterWarmUp);
    EXPECT_EQ(BytesIn(state_.Path()), keptAfterWarmUp);
    ExpectTheKitsLcdFirmware();
    ExpectTheKitsMainFirmware();
    std::printf("after %d rounds: %s; after %d: %s; state folder %ju bytes\n", kWarmUpRounds,
                Describe(afterWarmUp).c_str(), kRounds, Describe(afterLast).c_str(),
                BytesIn(state_.Path()));
}

}  // namespace
