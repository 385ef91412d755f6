#pragma once

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx9kr::test {

// Trace lines are read by hand: a message's line of hex runs to thousands of characters, more than
// std::regex's recursive matching takes on a Windows thread's stack (a stack overflow there ends
// the thread, not the test program, which may then end as if all went well).

inline bool AllDigits(std::string_view text) {
    for (const char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return !text.empty();
}

// A line as a trace writes it: "<program> <milliseconds with three decimals> <entry>".
struct TimedLine {
    std::string program;
    long long microseconds = 0;
    std::string entry;
};

inline std::optional<TimedLine> SplitTimedLine(std::string_view line) {
    const std::size_t nameEnd = line.find(' ');
    if (nameEnd == 0 || nameEnd == std::string_view::npos)
        return std::nullopt;
    const std::string_view rest = line.substr(nameEnd + 1);
    const std::size_t timeEnd = rest.find(' ');
    if (timeEnd == std::string_view::npos)
        return std::nullopt;
    const std::string_view time = rest.substr(0, timeEnd);
    const std::size_t point = time.find('.');
    if (point == std::string_view::npos || point > 15 || !AllDigits(time.substr(0, point)) ||
        time.size() - point - 1 != 3 || !AllDigits(time.substr(point + 1))) {
        return std::nullopt;
    }
    return TimedLine{std::string(line.substr(0, nameEnd)),
                     std::stoll(std::string(time.substr(0, point))) * 1000 +
                         std::stoll(std::string(time.substr(point + 1))),
                     std::string(rest.substr(timeEnd + 1))};
}

// What follows `program`'s name and time at a line's start, or nothing when the line does not
// begin so.
inline std::optional<std::string> AfterNameAndTime(std::string_view line,
                                                   std::string_view program) {
    std::optional<TimedLine> timed = SplitTimedLine(line);
    if (!timed || timed->program != program)
        return std::nullopt;
    return std::move(timed->entry);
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

// A message's entry: `out|in|in-cut "PORT" LENGTH` and each byte as " XX" in upper-case hex.
struct TracedMessage {
    std::string direction;
    std::string port;
    std::size_t length = 0;
    std::vector<std::uint8_t> bytes;
};

inline std::optional<TracedMessage> ParseMessage(std::string_view entry) {
    TracedMessage message;
    const std::size_t directionEnd = entry.find(' ');
    if (directionEnd == std::string_view::npos)
        return std::nullopt;
    message.direction = entry.substr(0, directionEnd);
    if (message.direction != "out" && message.direction != "in" && message.direction != "in-cut")
        return std::nullopt;
    std::string_view rest = entry.substr(directionEnd + 1);
    if (!rest.starts_with('"'))
        return std::nullopt;
    const std::size_t portEnd = rest.find('"', 1);
    if (portEnd == std::string_view::npos || rest.substr(portEnd + 1, 1) != " ")
        return std::nullopt;
    message.port = rest.substr(1, portEnd - 1);
    rest = rest.substr(portEnd + 2);
    const std::string_view length = rest.substr(0, rest.find(' '));
    if (!AllDigits(length) || length.size() > 9)
        return std::nullopt;
    message.length = std::stoul(std::string(length));
    rest = rest.substr(length.size());
    const auto hexDigit = [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F');
    };
    const auto value = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
    for (; !rest.empty(); rest = rest.substr(3)) {
        if (rest.size() < 3 || rest[0] != ' ' || !hexDigit(rest[1]) || !hexDigit(rest[2]))
            return std::nullopt;
        message.bytes.push_back(static_cast<std::uint8_t>(value(rest[1]) * 16 + value(rest[2])));
    }
    return message;
}

}  // namespace vx9kr::test
