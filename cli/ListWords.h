#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/FileVerdict.h"

// How vx9kr-flash words what a SHA256SUMS says of a file. Private to the program.
namespace vx9kr::cli {

// "matches", "differs", "not listed", "missing" or "unreadable".
std::string_view VerdictWord(FileVerdict verdict);

// What the SHA256SUMS that covers the folder of `file` says of it: a verdict's word, "none covers
// its folder", or why the list that covers it cannot be used.
std::string CoveringListWords(const std::filesystem::path& file);

}  // namespace vx9kr::cli
