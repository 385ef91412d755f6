#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "harness/JackServer.h"

namespace vx9kr::test {

// Skips the test where no jackd is installed; fails it where one is but would not start, and in
// CI, which installs jackd, always: there the tests must run. The caller returns when the test
// was skipped or failed.
inline void RequireJackServer(const JackServer& server) {
    const Result<void>& ready = server.Ready();
    if (ready)
        return;
    if (std::getenv("CI") || server.Installed())
        FAIL() << ready.Error();
    GTEST_SKIP() << ready.Error();
}

}  // namespace vx9kr::test
