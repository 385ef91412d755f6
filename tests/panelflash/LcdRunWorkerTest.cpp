#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

#include "panelflash/engine/LcdRunBracket.h"
#include "tests/panelflash/RecordingReport.h"

namespace {

struct WorkerCase {
    const char* name;
    std::function<int()> body;
    int result;
    const char* log;
    std::optional<int> finished;  // what the guard posted, besides what the body did
};

void PrintTo(const WorkerCase& c, std::ostream* out) {
    *out << c.name;
}

class RunWorkerTest : public testing::TestWithParam<WorkerCase> {};

TEST_P(RunWorkerTest, AnEscapingExceptionFailsTheRun) {
    RecordingReport report;
    EXPECT_EQ(RunLcdWorker(report, GetParam().body), GetParam().result);
    EXPECT_EQ(report.log, GetParam().log);
    EXPECT_EQ(report.finished, GetParam().finished);
    if (GetParam().finished) {
        EXPECT_EQ(report.status, "Run stopped by an internal error.");
        EXPECT_EQ(report.colours, STATUS_ERROR);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, RunWorkerTest,
    testing::Values(WorkerCase{"returning", [] { return 0; }, 0, "", std::nullopt},
                    WorkerCase{"failing", [] { return 1; }, 1, "", std::nullopt},
                    WorkerCase{"throwing_a_standard_exception",
                               []() -> int { throw std::runtime_error("port gone"); }, 1,
                               "Run stopped by an internal error.\n  port gone\n", 1},
                    WorkerCase{"throwing_anything_else", []() -> int { throw 42; }, 1,
                               "Run stopped by an internal error.\n", 1}),
    [](const testing::TestParamInfo<WorkerCase>& info) { return info.param.name; });

}  // namespace
