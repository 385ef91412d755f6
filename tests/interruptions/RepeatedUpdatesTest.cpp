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
    // so the heap reaches its working size only after the first round; from then on the process
    // sits at one of two sizes (27 or 31 MB here), as the device's 4 MiB copies of its memory
    // land in the heap or in mappings of their own. So the most held in the second half of the
    // rounds is held against the most held in the first, from the second round on.
    constexpr int kHalf = kRounds / 2;
    ProcessResources firstHalf, secondHalf;
    std::uintmax_t keptAtHalf = 0;
    for (int round = 0; round < kRounds; ++round) {
        Power(DevicePower::On);
        ASSERT_TRUE(UpdateLcd()) << "round " << round;
        Power(DevicePower::Boot);
        ASSERT_TRUE(LoadMain()) << "round " << round;
        Power(DevicePower::Off);
        if (round == 0)
            continue;
        ProcessResources& half = round < kHalf ? firstHalf : secondHalf;
        half = Most(half, HeldNow());
        if (round == kHalf)
            keptAtHalf = BytesIn(state_.Path());
    }
    EXPECT_TRUE(HoldsNoMore(secondHalf, firstHalf))
        << "rounds " << kHalf << " to " << kRounds << ": " << Describe(secondHalf)
        << "; rounds 2 to " << kHalf << ": " << Describe(firstHalf);
    EXPECT_EQ(BytesIn(state_.Path()), keptAtHalf);
    ExpectTheKitsLcdFirmware();
    ExpectTheKitsMainFirmware();
    std::printf("most in rounds 2 to %d: %s; in rounds %d to %d: %s; state folder %ju bytes\n",
                kHalf, Describe(firstHalf).c_str(), kHalf + 1, kRounds,
                Describe(secondHalf).c_str(), BytesIn(state_.Path()));
}

}  // namespace
