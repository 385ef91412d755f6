/*
 * Checks that an input opened by another process of the prefix is refused as allocated, and is
 * free again whether that process closes it or is killed.
 */
#include <gtest/gtest.h>

#include "tests/winmm_loop/HeldInput.h"
#include "tests/winmm_loop/LoopDevices.h"

namespace vx9kr::loop::test {
namespace {

MMRESULT TryOpen(const char* cable) {
    HMIDIIN input = nullptr;
    // An unknown cable falls back to device 0. A successful open is closed at once, so each call
    // leaves the input free.
    const MMRESULT result = midiInOpen(&input, InputId(cable).value_or(0), 0, 0, CALLBACK_NULL);
    if (result == MMSYSERR_NOERROR) {
        midiInClose(input);
    }
    return result;
}

TEST(OtherProcessTest, InputHeldByAnotherProcessIsAllocatedUntilItCloses) {
    HeldInput held(kPrefixedCable);
    ASSERT_TRUE(held.Holding());
    EXPECT_EQ(TryOpen(kPrefixedCable), MMSYSERR_ALLOCATED);
    EXPECT_EQ(held.Release(), 0);
    EXPECT_EQ(TryOpen(kPrefixedCable), MMSYSERR_NOERROR);
}

TEST(OtherProcessTest, InputOfAProcessThatDiedIsFreeAgain) {
    HeldInput held(kPrefixedCable);
    ASSERT_TRUE(held.Holding());
    ASSERT_TRUE(held.Kill());
    EXPECT_EQ(TryOpen(kPrefixedCable), MMSYSERR_NOERROR);
}

}  // namespace
}  // namespace vx9kr::loop::test
