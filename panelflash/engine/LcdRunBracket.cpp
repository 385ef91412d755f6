/*
 * Frames each LCD run: BeginLcdRun clears the report, opens the MIDI ports and logs their
 * description before the worker may start. RunLcdWorker turns any exception escaping the worker
 * body into an LCD_FAILED_INTERNAL outcome that is shown, logged and posted. EndLcdRun then closes
 * the ports and, only after a success, shows the outcome and records the folder.
 */
#include "panelflash/engine/LcdRunBracket.h"

#include <exception>

#include "platform/Format.h"

bool BeginLcdRun(CLcdMidiLink& link, CLcdRunReport& report, const std::string& strOut,
                 const std::string& strIn) {
    report.ClearReport();
    report.ReportStatus("Start.", true, STATUS_NORMAL);
    if (link.Open(strOut, strIn) != LCD_LINK_OK) {
        report.ReportStatus("MIDI port open error.", true, STATUS_ERROR);
        // The link is closed even though the open failed, so it is left closed when the run is
        // refused.
        link.Close();
        return false;
    }
    report.AppendLog(link.Describe());
    return true;
}

void EndLcdRun(CLcdMidiLink& link, CLcdRunReport& report, const LcdOutcome& outcome,
               const std::string& strFolder) {
    link.Close();
    if (outcome.Succeeded()) {
        report.ReportStatus(LcdOutcomeText(outcome), true, STATUS_SUCCESS);
        report.AddFolderToHistory(strFolder);
    }
}

LcdOutcome RunLcdWorker(CLcdRunReport& report, const std::function<LcdOutcome()>& body) {
    // By the time a handler runs, the body's stack and its memory are given back, so the report
    // has room to say what happened.
    const auto stopped = [&report](const char* pszWhy) {
        const LcdOutcome outcome{LCD_FAILED_INTERNAL, LCD_LINK_OK, pszWhy ? pszWhy : ""};
        report.ReportStatus(LcdOutcomeText(outcome), true, STATUS_ERROR);
        if (pszWhy)
            report.AppendLog(vx9kr::Format("  %s\n", pszWhy));
        report.PostRunFinished(outcome);
        return outcome;
    };
    try {
        return body();
    } catch (const std::exception& e) {
        return stopped(e.what());
    } catch (...) {
        return stopped(nullptr);
    }
}
