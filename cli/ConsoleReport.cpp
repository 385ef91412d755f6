#include "cli/ConsoleReport.h"

#include <algorithm>

namespace vx9kr::cli {
namespace {

// A message box breaks its lines with "\r\n"; a console wants "\n".
std::string WithPlainLineBreaks(std::string text) {
    std::string::size_type at = 0;
    while ((at = text.find("\r\n", at)) != std::string::npos)
        text.erase(at, 1);
    return text;
}

}  // namespace

ConsoleReport::ConsoleReport(std::ostream& out, std::ostream& err, bool terminal)
    : out_(out), err_(err), terminal_(terminal), line_(out) {}

void ConsoleReport::AppendLog(const std::string& text) {
    WriteLog(text);
}

void ConsoleReport::SetStatus(const std::string& text, bool lineBreak, LcdRgb, LcdRgb) {
    // The status line now shows this text, so the next progress text is news again.
    progressText_.clear();
    WriteLog(lineBreak ? text + "\n" : text);
}

void ConsoleReport::SetStatusText(const std::string& text) {
    // The AD erase repeats its text on every poll; a device that hangs at one percentage must not
    // fill a script's log with it.
    if (text == progressText_)
        return;
    progressText_ = text;
    ShowProgressText();
}

void ConsoleReport::SetProgress(int position) {
    position = std::clamp(position, 0, 100);
    if (position == position_)
        return;
    position_ = position;
    if (line_.Shown())
        DrawProgressLine();
}

void ConsoleReport::StepProgress() {
    SetProgress(position_ + 1);
}

void ConsoleReport::ShowWarning(const std::string& text, const std::string& caption) {
    EndProgressLine();
    out_.flush();
    err_ << caption << ": " << WithPlainLineBreaks(text) << "\n";
    err_.flush();
}

void ConsoleReport::ClearReport() {
    // What is printed stays printed; a new run begins with an empty status line and bar.
    position_ = 0;
    progressText_.clear();
}

void ConsoleReport::WriteLog(const std::string& text) {
    if (text.empty())
        return;
    EndProgressLine();
    out_ << text;
    out_.flush();
    atLineStart_ = text.back() == '\n';
}

void ConsoleReport::ShowProgressText() {
    if (!terminal_) {
        EndLogLine();
        out_ << progressText_ << "\n";
        out_.flush();
        return;
    }
    if (!line_.Shown())
        EndLogLine();
    DrawProgressLine();
}

void ConsoleReport::DrawProgressLine() {
    if (!terminal_)
        return;
    // The bar shows what the text says; the window's bar steps once per percentage instead,
    // which on a terminal would read as a contradiction of the text beside it.
    line_.Draw(PercentIn(progressText_).value_or(position_), progressText_);
}

void ConsoleReport::EndProgressLine() {
    if (!line_.Shown())
        return;
    // The last progress text stays on the screen, as the line that shows how far the step got.
    line_.End();
    atLineStart_ = true;
}

void ConsoleReport::EndLogLine() {
    if (atLineStart_)
        return;
    out_ << "\n";
    atLineStart_ = true;
}

}  // namespace vx9kr::cli
