/*
 * Derives a program's settings name, which is its file name without the extension. It also derives
 * its ini file: the command tail made absolute (from the current folder, else beside the program),
 * else the program path with ".ini" in place of its extension, so "C:\\Kit\\Panelflash.exe" gives
 * "C:\\Kit\\Panelflash.ini".
 */
#include "platform/ProgramFile.h"

#include "platform/Paths.h"

namespace vx9kr {

std::string ApplicationName(std::string_view programPath) {
    return RemoveExtension(FileNamePart(programPath));
}

std::string ProgramIniFile(std::string_view commandTail, std::string_view programPath) {
    if (!commandTail.empty()) {
        const std::filesystem::path programFolder = PathFromText(programPath).parent_path();
        return PathToText(MakeAbsolute(commandTail, programFolder));
    }
    return RemoveExtension(programPath) + ".ini";
}

}  // namespace vx9kr
