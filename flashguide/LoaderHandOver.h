#pragma once

#include <string>

// What the guide hands a loader before it starts it, through the loader's own settings, which the
// loader reads when its window opens. A loader's settings are named after its program file's base
// name, so each program path given here names that loader's settings.

// Panelflash: the LCD data folder (ending with a separator) in "Folder" and at the top of its
// folder history, and the ports that Coreflash last used.
void HandOverToPanelflash(const std::string& panelflashProgram, const std::string& coreflashProgram,
                          const std::string& lcdFolder);

// Coreflash: in "File", the image among the pattern's matches whose full path sorts last (for
// names with a version number of fixed width, the newest); and the ports that Panelflash last
// used. Without a match "File" stays as it was.
void HandOverToCoreflash(const std::string& coreflashProgram, const std::string& panelflashProgram,
                         const std::string& imagePattern);
