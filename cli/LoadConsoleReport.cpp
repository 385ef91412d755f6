#include "cli/LoadConsoleReport.h"

namespace vx9kr::cli {
namespace {

bool IsLoadingText(const std::string& text) {
    return text.rfind("Loading....", 0) == 0;
}

}  // namespace

LoadConsoleReport::LoadConsoleReport(std::ostream& out, bool terminal)
    : out_(out), terminal_(terminal), line_(out) {}

void LoadConsoleReport::SetStatusText(const std::string& text) {
    status_ = text;
    if (terminal_ && IsLoadingText(text)) {
        line_.Draw(PercentIn(text).value_or(0), text);
        return;
    }
    line_.End();
    out_ << text << "\n";
    out_.flush();
}

}  // namespace vx9kr::cli
