#include <gtest/gtest.h>

#include <string>

#include "tests/winmm_loop/HeldInput.h"

// The same program is the second process of the prefix that some tests need.
int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == vx9kr::loop::test::kHoldInputArgument) {
        return vx9kr::loop::test::HoldInput(argv[2], argv[3]);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
