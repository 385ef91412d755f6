/*
 * Turns path text written with either separator into filesystem paths, and edits such text without
 * touching the disk. MakeAbsolute chooses between the current folder and the program's folder by
 * what exists at each. Every function that could throw catches the exception and returns an empty
 * result instead.
 */
#include "platform/Paths.h"

#include <system_error>

namespace vx9kr {
namespace {

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::size_t FileNameStart(std::string_view path) {
    const std::size_t last = path.find_last_of("/\\");
    return last == std::string_view::npos ? 0 : last + 1;
}

bool IsFile(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

bool Exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

std::filesystem::path Absolute(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path result = std::filesystem::absolute(path, error);
    // On error the path comes back unchanged, so it may still be relative.
    return error ? path : result;
}

}  // namespace

std::filesystem::path PathFromText(std::string_view text) {
    try {
        // The copy starts as all '/' and takes every byte that is not a separator, so both
        // separators become '/' (for example, "Data\\LCD\\" becomes "Data/LCD/"); make_preferred
        // then switches to the platform's separator.
        std::u8string generic(text.size(), u8'/');
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (!IsSeparator(text[i])) {
                generic[i] = static_cast<char8_t>(text[i]);
            }
        }
        // From char8_t so that Windows reads the text as UTF-8, not in the ANSI code page.
        std::filesystem::path path(generic);
        path.make_preferred();
        return path;
    } catch (...) {
        // Text that is no valid UTF-8 where the platform insists on it names no path.
        return {};
    }
}

std::filesystem::path MakeAbsolute(std::string_view text,
                                   const std::filesystem::path& programFolder,
                                   BesideProgram beside) {
    try {
        if (text.empty()) {
            return {};
        }
        const std::filesystem::path given = PathFromText(text);
        // Only the file name part is searched for wildcards. For "Data\\Main\\*.pgm", the check is
        // whether Data\\Main exists, not the pattern itself.
        const bool wildcards = FileNamePart(text).find_first_of("*?") != std::string::npos;
        const auto namesSomething = [wildcards](const std::filesystem::path& path) {
            return Exists(wildcards ? path.parent_path() : path);
        };
        // Normalised before the checks, so that "a\..\b" means what it says even through links.
        const std::filesystem::path fromCurrent = Absolute(given).lexically_normal();
        // The current folder wins whenever it names something. When neither place does,
        // fromCurrent is returned even though nothing exists there.
        if (!namesSomething(fromCurrent)) {
            const std::filesystem::path besideProgram =
                Absolute(programFolder / given).lexically_normal();
            // In File mode a folder of the same name beside the program does not count.
            const bool taken = beside == BesideProgram::File ? IsFile(besideProgram)
                                                             : namesSomething(besideProgram);
            if (taken) {
                return besideProgram;
            }
        }
        return fromCurrent;
    } catch (...) {
        return {};
    }
}

std::string FileNamePart(std::string_view path) {
    return std::string(path.substr(FileNameStart(path)));
}

std::string RemoveExtension(std::string_view path) {
    const std::size_t nameStart = FileNameStart(path);
    const std::string_view name = path.substr(nameStart);
    if (name == "." || name == "..") {
        return std::string(path);
    }
    const std::size_t dot = name.rfind('.');
    // A dot at position 0 (".profile") or no dot at all leaves the text whole; "a.b.c" loses only
    // ".c".
    if (dot == std::string_view::npos || dot == 0) {
        return std::string(path);
    }
    // Adding nameStart turns the dot's place in the name back into a place in the path:
    // "Data\\x.ini" has nameStart 5 and dot 1, which gives "Data\\x".
    return std::string(path.substr(0, nameStart + dot));
}

std::string AddTrailingSeparator(std::string_view path) {
    std::string result(path);
    // Empty text gets no separator, so it does not turn into a root.
    if (!result.empty() && !IsSeparator(result.back())) {
        result.push_back(static_cast<char>(std::filesystem::path::preferred_separator));
    }
    return result;
}

std::string RemoveTrailingSeparator(std::string_view path) {
    if (!EndsWithSeparator(path)) {
        return std::string(path);
    }
    // A root is a single separator, or a drive letter, a colon and one separator ("C:\\", "c:/");
    // "//" is not one of these and becomes "/".
    const bool isRoot =
        path.size() == 1 || (path.size() == 3 && IsAsciiLetter(path[0]) && path[1] == ':');
    if (isRoot) {
        return std::string(path);
    }
    return std::string(path.substr(0, path.size() - 1));
}

bool EndsWithSeparator(std::string_view path) {
    return !path.empty() && IsSeparator(path.back());
}

std::string PathToText(const std::filesystem::path& path) {
    try {
        // The UTF-8 bytes are copied unchanged into a std::string; when the conversion throws, the
        // result is empty text.
        const std::u8string text = path.u8string();
        return std::string(text.begin(), text.end());
    } catch (...) {
        return {};
    }
}

}  // namespace vx9kr
