#pragma once

#include <cstdint>

#include "panelflash/engine/LcdCommands.h"

// The LCD run's mode, and the one place that says who may change it and when.
//
// The operator's choice (the ini file's "ExeMode", vx9kr-flash's --mode) is where a run starts,
// not a promise: the update files and the device each know something the choice cannot, and
// overrule it during the run. An id-1 file whose version begins "10" needs the device's store
// erased rather than its directory removed; a device that reports a version beginning "1.0" takes
// the files as they come, with nothing prepared and nothing swapped in. So even --mode 0 can end
// a run in EXEMODE_ERASE or EXEMODE_COPYONLY. Whatever came last wins, and nothing sets the mode
// back: the next run of the same program instance begins with the mode the last one left.
class CLcdRunMode {
  public:
    std::int16_t Get() const { return m_nExeMode; }

    // The operator's choice, before any run.
    void Choose(std::int16_t nExeMode) { m_nExeMode = nExeMode; }
    // The file set's id-1 file carries a version that begins "10".
    void OverruleForEraseFileSet() { m_nExeMode = EXEMODE_ERASE; }
    // The device's version reply begins "1.0".
    void OverruleForCopyOnlyDevice() { m_nExeMode = EXEMODE_COPYONLY; }

  private:
    std::int16_t m_nExeMode = EXEMODE_REMOVEDIR;
};
