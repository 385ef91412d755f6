/*
 * Connects the dialog's loadFinished signal to a lambda that notes each outcome's trace text,
 * holding the trace by reference.
 */
#include "coreflash/ui/CoreflashTrace.h"

#include "coreflash/engine/LoadOutcomeTrace.h"

void TraceLoads(CCoreflashDlg& dialog, const vx9kr::ProgramTrace& trace) {
    QObject::connect(&dialog, &CCoreflashDlg::loadFinished,
                     [&trace](LoadOutcome outcome) { trace.Note(LoadOutcomeTraceText(outcome)); });
}
