/*
 * Writes load status texts as lines of their own, while on a terminal the loading texts redraw one
 * shared bar line.
 */
#include "cli/LoadConsoleReport.h"

namespace vx9kr::cli {

LoadConsoleReport::LoadConsoleReport(std::ostream& out, bool terminal)
    : out_(out), terminal_(terminal), line_(out) {}

void LoadConsoleReport::SetStatusText(const std::string& text) {
    // Ends any bar line first, so the text does not land beside the bar.
    line_.End();
    out_ << text << "\n";
    out_.flush();
}

void LoadConsoleReport::SetLoadingStatus(const std::string& text, unsigned percent) {
    if (!terminal_) {
        SetStatusText(text);
        return;
    }
    line_.Draw(static_cast<int>(percent), text);
}

}  // namespace vx9kr::cli
