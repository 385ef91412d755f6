/*
 * Words what a checksum list says of a file for vx9kr-flash: the list covering the file's folder
 * is found and the file judged against it, or the list's error or its absence is reported instead.
 */
#include "cli/ListWords.h"

#include <optional>
#include <system_error>

#include "platform/ChecksumList.h"

namespace vx9kr::cli {

std::string_view VerdictWord(FileVerdict verdict) {
    switch (verdict) {
        case FileVerdict::Matches:
            return "matches";
        case FileVerdict::Differs:
            return "differs";
        case FileVerdict::NotListed:
            return "not listed";
        case FileVerdict::Missing:
            return "missing";
        case FileVerdict::Unreadable:
            return "unreadable";
    }
    // A value outside the five listed cases falls through to here.
    return "unreadable";
}

std::string CoveringListWords(const std::filesystem::path& file) {
    std::error_code error;
    // If the absolute path cannot be made, the folder is taken from the path as given.
    const std::filesystem::path absolute = std::filesystem::absolute(file, error);
    const Result<std::optional<ChecksumList>> list =
        FindChecksumList((error ? file : absolute).parent_path());
    if (!list)
        return list.Error();
    if (!*list)
        return "none covers its folder";
    return std::string(VerdictWord(JudgeFile(**list, file)));
}

}  // namespace vx9kr::cli
