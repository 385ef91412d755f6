// Tests that end as scripts/wine-run's test needs them to, each run alone by its name.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

extern "C" __declspec(dllimport) int WineRunFixturePart(int value);

namespace {

volatile int deepest = 1 << 30;

int Deeper(int depth) {
    volatile char room[4096];
    room[0] = static_cast<char>(depth);
    if (depth >= deepest)
        return room[0];
    return Deeper(depth + 1) + room[0];
}

TEST(WineRunFixture, Passes) {
    EXPECT_EQ(WineRunFixturePart(1), 2);
}

// The main thread overflows its stack while another thread lives on for a second: Wine may end
// the overflowing thread alone, and then the program with the other thread's exit code, 0.
TEST(WineRunFixture, OverflowsItsStack) {
    std::thread([] { std::this_thread::sleep_for(std::chrono::seconds(1)); }).detach();
    EXPECT_NE(Deeper(0), 0);
}

TEST(WineRunFixture, OutlastsEveryBound) {
    std::this_thread::sleep_for(std::chrono::minutes(10));
}

}  // namespace
