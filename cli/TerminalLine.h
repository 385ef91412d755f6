#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace vx9kr::cli {

// One line of a terminal that a run redraws in place: a bar and the text beside it. Whatever is
// written next starts a line of its own once End has been called.
class TerminalLine {
  public:
    static constexpr int kBarWidth = 20;

    explicit TerminalLine(std::ostream& out) : out_(out) {}

    // Draws "[####----] text" over what the line showed before.
    void Draw(int percent, const std::string& text);
    // Leaves the last drawing on the screen and moves to the next line.
    void End();
    bool Shown() const { return shown_; }

  private:
    std::ostream& out_;
    bool shown_ = false;
    std::size_t drawnLength_ = 0;
};

// The percentage that a progress text names ("... (Total 40% done.)", "Loading.... ( 33%)"), if
// it names one.
std::optional<int> PercentIn(const std::string& text);

}  // namespace vx9kr::cli
