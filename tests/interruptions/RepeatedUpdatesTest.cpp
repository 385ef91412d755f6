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
    ProcessResources afterFirst;
    std::uintmax_t keptAfterFirst = 0;
    for (int round = 0; round < kRounds; ++round) {
        Power(DevicePower::On);
        ASSERT_TRUE(UpdateLcd()) << "round " << round;
        Power(DevicePower::Boot);
        ASSERT_TRUE(LoadMain()) << "round " << round;
        Power(DevicePower::Off);
        if (round == 0) {
            afterFirst = HeldNow();
            keptAfterFirst = BytesIn(state_.Path());
        }
    }
    const ProcessResources afterLast = HeldNow();
    const std::uintmax_t keptAfterLast = BytesIn(state_.Path());
    const std::string figures = DescribeRuns(1, afterFirst, kRounds, afterLast);
    EXPECT_TRUE(HoldsNoMore(afterLast, afterFirst)) << figures;
    EXPECT_EQ(keptAfterLast, keptAfterFirst);
    ExpectTheKitsLcdFirmware();
    ExpectTheKitsMainFirmware();
    std::printf("%s; state folder %ju bytes\n", figures.c_str(), keptAfterLast);
}

}  // namespace
