#pragma once

#include <ostream>
#include <string>

#include "cli/TerminalLine.h"
#include "coreflash/engine/LoadReporter.h"

namespace vx9kr::cli {

// A Main CPU load's report on a console: each status text on a line of its own, as the status
// line shows it, one line for each time it is set, so that a log shows every block's start. On a
// terminal the "Loading...." texts share one line instead, redrawn with a bar at their percentage.
class LoadConsoleReport final : public CLoadReporter {
  public:
    LoadConsoleReport(std::ostream& out, bool terminal);

    void SetStatusText(const std::string& text) override;
    void SetLoadingStatus(const std::string& text, unsigned percent) override;
    void SetProgressRange(std::uint16_t) override {}
    void SetProgressPos(int) override {}
    void StepProgress() override {}
    void PumpMessages() override {}

  private:
    std::ostream& out_;
    const bool terminal_;
    TerminalLine line_;
};

}  // namespace vx9kr::cli
