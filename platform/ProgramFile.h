#pragma once

#include <string>
#include <string_view>

namespace vx9kr {

// What the kit's programs take from their own program file. Both are texts, UTF-8, as Paths.h
// has them.

// The program's application name: its file's base name, without folder and extension. It names the
// program's settings store, so a copy under another name keeps settings of its own, and the guide
// finds a loader's store from the loader's program path alone.
std::string ApplicationName(std::string_view programPath);

// The ini file that the guide and Panelflash read: the text after the program's name on its
// command line, made absolute as MakeAbsolute does for a file; without one, the file beside the
// program bearing its name with the extension ".ini".
std::string ProgramIniFile(std::string_view commandTail, std::string_view programPath);

}  // namespace vx9kr
