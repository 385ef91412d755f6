#pragma once

#include "panelflash/ui/PanelflashDlg.h"
#include "platform/ProgramTrace.h"

// Notes each run's outcome in the program's trace as the window's run ends; nothing when the
// trace is off. The trace outlives the dialog.
void TraceRuns(CPanelflashDlg& dialog, const vx9kr::ProgramTrace& trace);
