/*
 * Checks a clock that, while a wait runs on a virtual clock, keeps delivering queued work to a
 * window object. A pause must still last its full length, and a wait must end at the instant its
 * event is set or at its limit. Virtual time lets each test read exact instants.
 */
#include <gtest/gtest.h>

#include <QObject>
#include <optional>

#include "platform/Event.h"
#include "platform/VirtualClock.h"
#include "platform/qt/WindowServingClock.h"
#include "tests/support/DelayedAction.h"
#include "tests/support/GuiApplication.h"

using namespace std::chrono_literals;

namespace {

class WindowServingClockTest : public testing::Test {
  protected:
    // A Qt application must exist before queued calls to the window can be delivered.
    void SetUp() override { vx9kr::test::EnsureGuiApplication(); }

    vx9kr::VirtualClock inner;
    QObject window;
    // Members are built in declaration order, so inner and window already exist when the clock
    // takes them.
    vx9kr::WindowServingClock clock{inner, window};
};

TEST_F(WindowServingClockTest, TheWindowIsServedDuringAPauseThatStillLastsItsLength) {
    std::optional<vx9kr::Clock::Duration> servedAt;
    QMetaObject::invokeMethod(
        &window, [&] { servedAt = inner.Now(); }, Qt::QueuedConnection);
    clock.SleepMs(1000);
    EXPECT_EQ(inner.Now(), 1000ms);
    ASSERT_TRUE(servedAt);
    // Served no later than the first serving interval, not at the end of the whole second.
    EXPECT_LE(*servedAt, vx9kr::WindowServingClock::kServeEvery);
}

TEST_F(WindowServingClockTest, AnEventEndsTheWaitWhenItIsSetNotAtTheNextServing) {
    vx9kr::Event arrived(clock);
    const auto at = 1234567us;
    // 1234567 µs is not a whole number of milliseconds, so ending exactly there shows the wait did
    // not round up to a later serving.
    vx9kr::test::DelayedAction device(inner, at, [&] { arrived.Set(); });
    EXPECT_TRUE(arrived.WaitMs(5000));
    EXPECT_EQ(inner.Now(), at);
}

TEST_F(WindowServingClockTest, AWaitThatRunsOutEndsAtItsLimit) {
    vx9kr::Event never(clock);
    EXPECT_FALSE(never.WaitMs(5000));
    EXPECT_EQ(inner.Now(), 5000ms);
}

}  // namespace
