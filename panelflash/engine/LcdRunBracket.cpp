#include "panelflash/engine/LcdRunBracket.h"

#include <exception>

#include "panelflash/engine/LcdCommands.h"
#include "platform/Format.h"

bool BeginLcdRun(CLcdMidiLink& link, CLcdRunReport& report, const std::string& strOut,
                 const std::string& strIn) {
    report.ClearReport();
    report.ReportStatus("Start.", true, STATUS_NORMAL);
    if (link.Open(strOut, strIn) != LCD_LINK_OK) {
        report.ReportStatus("MIDI port open error.", true, STATUS_ERROR);
        link.Close();
        return false;
    }
    report.AppendLog(link.Describe());
    return true;
}

void EndLcdRun(CLcdMidiLink& link, CLcdRunReport& report, int nResult,
               const std::string& strFolder) {
    link.Close();
    if (nResult == 0) {
        report.ReportStatus("Complete!", true, STATUS_SUCCESS);
        report.AddFolderToHistory(strFolder);
    }
}

int RunLcdWorker(CLcdRunReport& report, const std::function<int()>& body) {
    // By the time a handler runs, the body's stack and its memory are given back, so the report
    // has room to say what happened.
    const auto stopped = [&report](const char* pszWhy) {
        report.ReportStatus("Run stopped by an internal error.", true, STATUS_ERROR);
        if (pszWhy)
            report.AppendLog(vx9kr::Format("  %s\n", pszWhy));
        report.PostRunFinished(LCD_RESULT_FAILED);
        return static_cast<int>(LCD_RESULT_FAILED);
    };
    try {
        return body();
    } catch (const std::exception& e) {
        return stopped(e.what());
    } catch (...) {
        return stopped(nullptr);
    }
}
