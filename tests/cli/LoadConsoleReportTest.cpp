/*
 * Checks how LoadConsoleReport writes status texts. Off a terminal, each text is a line of its
 * own. On a terminal, loading texts redraw one line after a carriage return, with a 20-cell bar in
 * front, and the next status text ends that line before starting its own.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli/LoadConsoleReport.h"

namespace {

using vx9kr::cli::LoadConsoleReport;

void ShowLoadOfTwoBlocks(LoadConsoleReport& report) {
    report.SetStatusText("Copying....");
    report.SetLoadingStatus("Loading.... (  0%)", 0);
    report.SetLoadingStatus("Loading.... ( 50%)", 50);
    report.SetLoadingStatus("Loading.... ( 50%)", 50);
    report.SetStatusText("Uninstalling....");
}

TEST(LoadConsoleReportTest, OffATerminalEachStatusTextIsALineOfItsOwn) {
    std::ostringstream out;
    LoadConsoleReport report(out, false);
    ShowLoadOfTwoBlocks(report);
    EXPECT_EQ(out.str(),
              "Copying....\nLoading.... (  0%)\nLoading.... ( 50%)\nLoading.... ( 50%)\n"
              "Uninstalling....\n");
}

// Each cell of the bar stands for 5%: 50% fills 10 cells.
TEST(LoadConsoleReportTest, OnATerminalLoadingTextsShareOneLineWithABar) {
    std::ostringstream out;
    LoadConsoleReport report(out, true);
    ShowLoadOfTwoBlocks(report);
    EXPECT_EQ(out.str(),
              "Copying....\n"
              "\r[--------------------] Loading.... (  0%)"
              "\r[##########----------] Loading.... ( 50%)"
              "\r[##########----------] Loading.... ( 50%)\n"
              "Uninstalling....\n");
}

// 99% fills 19 cells, since partial cells round down. The failure text first ends the bar's line
// with a newline.
TEST(LoadConsoleReportTest, AFailureAfterTheLoadingLineStartsALineOfItsOwn) {
    std::ostringstream out;
    LoadConsoleReport report(out, true);
    report.SetLoadingStatus("Loading.... ( 99%)", 99);
    report.SetStatusText("Load failed!!");
    EXPECT_EQ(out.str(), "\r[###################-] Loading.... ( 99%)\nLoad failed!!\n");
}

}  // namespace
