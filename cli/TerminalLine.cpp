/*
 * Draws a progress bar line that is redrawn in place, and finds a percentage in a progress text.
 * Draw and End share the drawn length and the shown flag, so a shorter drawing blanks what was
 * left and End only breaks the line after a drawing.
 */
#include "cli/TerminalLine.h"

#include <algorithm>
#include <cctype>

namespace vx9kr::cli {

void TerminalLine::Draw(int percent, const std::string& text) {
    // The percentage is clamped, then scaled to the bar: 33% gives 6 '#' and 14 '-'.
    const int filled = std::clamp(percent, 0, 100) * kBarWidth / 100;
    std::string line = "[" + std::string(static_cast<std::size_t>(filled), '#') +
                       std::string(static_cast<std::size_t>(kBarWidth - filled), '-') + "] " + text;
    const std::size_t length = line.size();
    // Blanks over what a longer text before it left on the line.
    if (length < drawnLength_)
        line.append(drawnLength_ - length, ' ');
    drawnLength_ = length;
    shown_ = true;
    out_ << "\r" << line;
    out_.flush();
}

void TerminalLine::End() {
    if (!shown_)
        return;
    out_ << "\n";
    shown_ = false;
    drawnLength_ = 0;
}

std::optional<int> PercentIn(const std::string& text) {
    // Takes the last '%' and the digits right before it: "( 33%)" gives 33, while no digits or
    // more than three give nothing, and the value is capped at 100.
    const std::size_t percent = text.rfind('%');
    if (percent == std::string::npos)
        return std::nullopt;
    std::size_t first = percent;
    while (first > 0 && std::isdigit(static_cast<unsigned char>(text[first - 1])))
        --first;
    if (first == percent || percent - first > 3)
        return std::nullopt;
    return std::min(100, std::stoi(text.substr(first, percent - first)));
}

}  // namespace vx9kr::cli
