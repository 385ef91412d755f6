#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/chaos/ChaoticCable.h"
#include "sim/main/MainCpuArguments.h"
#include "tests/panelflash/LcdUpdateFiles.h"

namespace vx9kr::test {

// Where a run ended, as far as the judgement needs it.
struct RunEnd {
    bool success = false;
    std::string status;  // the status line's last text
    bool statusIsFailure = false;
    std::int64_t elapsedMs = 0;  // virtual
    std::size_t faults = 0;
    std::vector<sim::CableEvent> log;
};

struct LcdRun : RunEnd {
    LcdFiles files;
    bool inUpdateMode = false;
};

struct MainRun : RunEnd {
    std::vector<std::uint8_t> region1, region2;
    std::vector<sim::MainCpuRangeRecord> ranges;
};

}  // namespace vx9kr::test
