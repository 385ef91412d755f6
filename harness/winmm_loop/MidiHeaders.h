#pragma once

#include <windows.h>
// The rest of the system's headers build on the types windows.h declares.
#include <mmsystem.h>

namespace vx9kr::loop {

// Preparing is the driver's own work under Wine: winmm passes it on untouched.
DWORD PrepareHeader(MIDIHDR* header, DWORD_PTR size);
DWORD UnprepareHeader(MIDIHDR* header, DWORD_PTR size);
// What a header handed over for sending or filling must be, else the error to answer.
DWORD CheckQueueable(const MIDIHDR* header, DWORD_PTR size);

}  // namespace vx9kr::loop
