#pragma once

#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx9kr::test {

// What follows "<program> <milliseconds with three decimals> " at a line's start, or nothing when
// the line does not begin so. Read by hand: a message's line of hex runs to thousands of
// characters, more than std::regex's recursive matching takes on a Windows thread's stack.
inline std::optional<std::string> AfterNameAndTime(std::string_view line,
                                                   std::string_view program) {
    if (line.substr(0, program.size()) != program || line.substr(program.size(), 1) != " ")
        return std::nullopt;
    std::string_view rest = line.substr(program.size() + 1);
    const std::size_t space = rest.find(' ');
    if (space == std::string_view::npos)
        return std::nullopt;
    const std::string_view time = rest.substr(0, space);
    const std::size_t point = time.find('.');
    const auto digits = [](std::string_view text) {
        for (const char c : text)
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return false;
        return !text.empty();
    };
    if (point == std::string_view::npos || !digits(time.substr(0, point)) ||
        time.size() - point - 1 != 3 || !digits(time.substr(point + 1))) {
        return std::nullopt;
    }
    return std::string(rest.substr(space + 1));
}

// A trace's lines as `program` wrote them, each without its name and time in front; a line that
// lacks them, or another program's, is kept whole, for the test to see it differ.
inline std::vector<std::string> TraceLines(const std::filesystem::path& file,
                                           const std::string& program) {
    std::ifstream stream(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(stream, line);)
        lines.push_back(AfterNameAndTime(line, program).value_or(line));
    return lines;
}

}  // namespace vx9kr::test
