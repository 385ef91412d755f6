#pragma once

#include "harness/winmm_loop/CableSlot.h"

namespace vx9kr::loop {

ProcessIdentity CurrentProcess();
// False also for a process whose id now belongs to a later one.
bool IsAlive(const ProcessIdentity& process);

}  // namespace vx9kr::loop
