#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vx9kr {

// Paths in ini files and defaults were written for Windows, so a backslash separates folders on
// every platform here. Text is UTF-8. None of these functions throws.

// The path that `text` names, with '\\' and '/' both taken as separators.
std::filesystem::path PathFromText(std::string_view text);

// What a path must name beside the program to be taken from there.
enum class BesideProgram {
    // An existing file: a file name given on a program's command line.
    File,
    // An existing file or folder, or for a name with wildcards its folder: a path of the kit's
    // layout ("Loader\\Panelflash", "Data\\LCD\\", "Data\\Main\\*.pgm"), so that a program
    // started from anywhere finds the kit beside it.
    FileOrFolder,
};

// `text` made absolute and lexically normalised: against the current folder where it names
// something there (the file or folder exists; for a name with wildcards, its folder), else
// against `programFolder` where it names there what `beside` asks, else against the current
// folder. Empty text gives an empty path.
std::filesystem::path MakeAbsolute(std::string_view text,
                                   const std::filesystem::path& programFolder,
                                   BesideProgram beside = BesideProgram::File);

// What follows the last '/' or '\\' (all of `path` when it has neither).
std::string FileNamePart(std::string_view path);

// `path` without the last ".ext" of its file name part. A name whose only dot is its first
// character (".profile") has no extension and is kept whole, as are "." and "..".
std::string RemoveExtension(std::string_view path);

// `path` with the platform's separator appended unless it already ends with '/' or '\\'.
// Empty text stays empty.
std::string AddTrailingSeparator(std::string_view path);

// `path` without one trailing '/' or '\\', except where that separator is a root ("/", "C:\\").
std::string RemoveTrailingSeparator(std::string_view path);

bool EndsWithSeparator(std::string_view path);

// The UTF-8 text of a path, for logs and for comparing names.
std::string PathToText(const std::filesystem::path& path);

}  // namespace vx9kr
