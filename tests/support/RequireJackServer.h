#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "harness/JackServer.h"

namespace vx9kr::test {

// Skips the test where no jackd is installed; fails it where one is but would not start, and in
// CI, which installs jackd, always: there the tests must run. The caller returns when the test
// was skipped or failed.
inline void RequireJackServer(const JackServer& server) {
    if (server.Problem().empty())
        return;
    if (std::getenv("CI") || server.Installed())
        FAIL() << server.Problem();
    GTEST_SKIP() << server.Problem();
}

}  // namespace vx9kr::test
