#pragma once

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace vx9kr::test {

// A trace's lines as `program` wrote them, each without its name and time in front; a line that
// lacks them, or another program's, is kept whole, for the test to see it differ.
inline std::vector<std::string> TraceLines(const std::filesystem::path& file,
                                           const std::string& program) {
    static const std::regex kTimed(R"((\S+) \d+\.\d{3} (.*))");
    std::ifstream stream(file, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(stream, line);) {
        std::smatch parts;
        const bool timed = std::regex_match(line, parts, kTimed) && parts[1] == program;
        lines.push_back(timed ? parts[2].str() : line);
    }
    return lines;
}

}  // namespace vx9kr::test
