/*
 * Reads the performance counter and converts it to microseconds.
 */
#include "harness/winmm_loop/WireTime.h"

#include <windows.h>

namespace vx9kr::loop {

std::uint64_t NowMicroseconds() {
    LARGE_INTEGER frequency{}, counter{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    const auto ticks = static_cast<std::uint64_t>(counter.QuadPart);
    const auto perSecond = static_cast<std::uint64_t>(frequency.QuadPart);
    // Whole seconds and the remainder are scaled apart, so ticks × 1,000,000 cannot overflow. At
    // 10 MHz, 25,000,005 ticks give 2 × 1,000,000 + 5,000,005 × 1,000,000 / 10,000,000 =
    // 2,500,000.
    return ticks / perSecond * 1'000'000 + ticks % perSecond * 1'000'000 / perSecond;
}

}  // namespace vx9kr::loop
