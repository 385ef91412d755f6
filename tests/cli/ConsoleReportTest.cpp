/*
 * Tests how ConsoleReport lays out status lines, log text, progress text and warnings on two
 * captured streams. Each test builds a report on the fixture's `out` and `err` and passes a flag
 * that picks plain line-per-update output (false) or a single redrawn progress line with a bar
 * (true). The expectations pin the exact bytes, so they show where newlines are added to close an
 * open line and that warnings alone go to `err`.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli/ConsoleReport.h"

namespace {

using vx9kr::cli::ConsoleReport;

class ConsoleReportTest : public testing::Test {
  protected:
    // Stands in for standard output: status lines, the log and progress text all land here.
    std::ostringstream out;
    // Stands in for standard error; only ShowWarning writes here in these tests.
    std::ostringstream err;
};

// A status without its newline stays open, so the dots and "OK.\n" that AppendLog adds later
// finish that same line.
TEST_F(ConsoleReportTest, LogTextAppearsAsItComesPartialLinesIncluded) {
    ConsoleReport report(out, err, false);
    report.ReportStatus("Remove directory.", false, STATUS_NORMAL);
    EXPECT_EQ(out.str(), "Remove directory.");
    report.AppendLog(".");
    report.AppendLog(".");
    report.AppendLog("OK.\n");
    report.ReportStatus("CheckSum OK.", true, STATUS_NORMAL);
    EXPECT_EQ(out.str(), "Remove directory...OK.\nCheckSum OK.\n");
}

// Repeating the text already shown adds nothing, and SetProgress alone prints no line off a
// terminal; only a changed text does.
TEST_F(ConsoleReportTest, OffATerminalEachNewProgressTextGetsALine) {
    ConsoleReport report(out, err, false);
    report.ReportStatus("Set file name OK.", true, STATUS_NORMAL);
    report.StepProgress();
    report.SetStatusText("'a.bin' file copy... (Total 10% done.)");
    report.SetStatusText("'a.bin' file copy... (Total 10% done.)");
    report.SetProgress(20);
    report.SetStatusText("'a.bin' file copy... (Total 20% done.)");
    report.ReportStatus("CheckSum OK.", true, STATUS_NORMAL);
    EXPECT_EQ(out.str(),
              "Set file name OK.\n'a.bin' file copy... (Total 10% done.)\n"
              "'a.bin' file copy... (Total 20% done.)\nCheckSum OK.\n");
}

// "Status check." was left without a newline, so the progress text first closes it with "\n" and
// does not run on after it.
TEST_F(ConsoleReportTest, ProgressTextEndsAnOpenLogLineFirst) {
    ConsoleReport report(out, err, false);
    report.ReportStatus("Status check.", false, STATUS_NORMAL);
    report.SetStatusText("AD Erase... (5% done.)");
    EXPECT_EQ(out.str(), "Status check.\nAD Erase... (5% done.)\n");
}

// Each redraw starts with "\r" and a twenty-cell bar: 50 fills ten cells and 100 fills all twenty.
// Six calls give five redraws, and the log text first ends the bar's line with "\n".
TEST_F(ConsoleReportTest, OnATerminalTheProgressLineIsRedrawnAndEndedBeforeTheLog) {
    ConsoleReport report(out, err, true);
    report.ReportStatus("AD erase start.", true, STATUS_NORMAL);
    report.SetStatusText("AD Erase... (0% done.)");
    report.SetProgress(0);
    report.SetStatusText("AD Erase... (50% done.)");
    report.SetProgress(50);
    report.SetStatusText("AD Erase... (100% done.)");
    report.SetProgress(100);
    report.AppendLog("OK.\n");
    EXPECT_EQ(out.str(),
              "AD erase start.\n"
              "\r[--------------------] AD Erase... (0% done.)"
              "\r[##########----------] AD Erase... (50% done.)"
              "\r[##########----------] AD Erase... (50% done.)"
              "\r[####################] AD Erase... (100% done.)"
              "\r[####################] AD Erase... (100% done.)"
              "\nOK.\n");
}

// "abc" is padded with three spaces so it covers the three characters that "abcdef" left on the
// line.
TEST_F(ConsoleReportTest, ShorterTextBlanksWhatTheLongerOneLeft) {
    ConsoleReport report(out, err, true);
    report.SetStatusText("abcdef");
    report.SetStatusText("abc");
    EXPECT_EQ(out.str(), "\r[--------------------] abcdef\r[--------------------] abc   ");
}

// The warning first ends the open bar line on `out`, then writes "title: text" to `err`, with the
// message's "\r\n" turned into "\n".
TEST_F(ConsoleReportTest, WarningGoesToStandardErrorAfterTheProgressLineEnds) {
    ConsoleReport report(out, err, true);
    report.SetStatusText("AD Erase... (10% done.)");
    report.ShowWarning("Couldn't Erase AD Firmware.\r\nAD Firmware not found.", "Not found");
    EXPECT_TRUE(out.str().ends_with("(10% done.)\n"));
    EXPECT_EQ(err.str(), "Not found: Couldn't Erase AD Firmware.\nAD Firmware not found.\n");
}

// Off a terminal, error and success statuses add no bytes of their own and still go to `out`, not
// `err`.
TEST_F(ConsoleReportTest, StatusColoursChangeNothingOnAConsole) {
    ConsoleReport report(out, err, false);
    report.ReportStatus("Download error : Refused.", true, STATUS_ERROR);
    report.ReportStatus("Later normal text.", true, STATUS_NORMAL);
    report.ReportStatus("Complete!", true, STATUS_SUCCESS);
    EXPECT_EQ(out.str(), "Download error : Refused.\nLater normal text.\nComplete!\n");
    EXPECT_EQ(err.str(), "");
}

}  // namespace
