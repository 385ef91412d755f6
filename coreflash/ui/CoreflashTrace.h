#pragma once

#include "coreflash/ui/CoreflashDlg.h"
#include "platform/ProgramTrace.h"

// Notes each load's outcome in the program's trace as the window's load ends; nothing when the
// trace is off. The trace outlives the dialog.
void TraceLoads(CCoreflashDlg& dialog, const vx9kr::ProgramTrace& trace);
