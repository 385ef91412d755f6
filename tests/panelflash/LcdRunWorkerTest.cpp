/*
 * Checks the guard that runs an LCD run's body. A body that returns has its outcome passed
 * through, and the guard posts nothing. An exception escaping the body becomes an internal-error
 * outcome, which the guard both returns and posts, along with an error status and log lines. Each
 * WorkerCase holds a body and what the report must hold afterwards. PrintTo and the
 * instantiation's last argument give each case's name to gtest's output and test names.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>

#include "panelflash/engine/LcdRunBracket.h"
#include "tests/panelflash/RecordingReport.h"

namespace {

// One body given to the guard, with the outcome it must return and the log text it must leave.
struct WorkerCase {
    const char* name;
    std::function<LcdOutcome()> body;
    LcdOutcome outcome;
    const char* log;
    bool posted;  // whether the guard posted the outcome, besides what the body did
};

void PrintTo(const WorkerCase& c, std::ostream* out) {
    *out << c.name;
}

class RunWorkerTest : public testing::TestWithParam<WorkerCase> {};

TEST_P(RunWorkerTest, AnEscapingExceptionFailsTheRun) {
    RecordingReport report;
    // The returned outcome must match the case whether the body returned it or the guard built it
    // from the exception.
    EXPECT_EQ(RunLcdWorker(report, GetParam().body), GetParam().outcome);
    EXPECT_EQ(report.log, GetParam().log);
    // The ternary converts std::nullopt to an empty optional, so a case the guard leaves alone
    // requires that nothing was posted at all.
    EXPECT_EQ(report.finished,
              GetParam().posted ? std::optional(GetParam().outcome) : std::nullopt);
    // Returning bodies here set no status, so status and colours are checked only where the guard
    // stepped in.
    if (GetParam().posted) {
        EXPECT_EQ(report.status, "Run stopped by an internal error.");
        EXPECT_EQ(report.colours, STATUS_ERROR);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, RunWorkerTest,
    testing::Values(WorkerCase{"returning", [] { return LcdOutcome{}; }, {}, "", false},
                    WorkerCase{"failing",
                               [] { return LcdOutcome{LCD_FAILED_ERASE_AD}; },
                               {LCD_FAILED_ERASE_AD},
                               "",
                               false},
                    WorkerCase{"throwing_a_standard_exception",
                               []() -> LcdOutcome { throw std::runtime_error("port gone"); },
                               {LCD_FAILED_INTERNAL, LCD_LINK_OK, "port gone"},
                               "Run stopped by an internal error.\n  port gone\n",
                               true},
                    WorkerCase{"throwing_anything_else",
                               []() -> LcdOutcome { throw 42; },
                               {LCD_FAILED_INTERNAL},
                               "Run stopped by an internal error.\n",
                               true}),
    [](const testing::TestParamInfo<WorkerCase>& info) { return info.param.name; });

}  // namespace
