/*
 * Connects the dialog's runFinished signal to the trace, so each outcome is noted.
 */
#include "panelflash/ui/PanelflashTrace.h"

#include "panelflash/engine/LcdOutcomeTrace.h"

void TraceRuns(CPanelflashDlg& dialog, const vx9kr::ProgramTrace& trace) {
    QObject::connect(&dialog, &CPanelflashDlg::runFinished, [&trace](const LcdOutcome& outcome) {
        trace.Note(LcdOutcomeTraceText(outcome));
    });
}
