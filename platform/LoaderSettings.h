#pragma once

#include <string>

#include "platform/Format.h"

// The settings that the two loaders keep between starts, each in the store named by its program's
// ApplicationName (ProgramFile.h), and that Flashguide writes into before it starts one: the layout
// both sides read.
namespace vx9kr::loader_settings {

// The ports' names as the MIDI service lists them, in both loaders.
inline constexpr const char* kOut = "Out";
inline constexpr const char* kIn = "In";

// Panelflash: the LCD data folder, and the folders used before, top first, in FOLDER00, FOLDER01,
// ... (read and written through FolderHistory.h).
inline constexpr const char* kFolder = "Folder";
inline constexpr int kFolderHistorySize = 99;
inline std::string FolderHistoryKey(int index) {
    return Format("FOLDER%02d", index);
}
// Whether the log area was hidden at exit (1, or any non-zero value) or shown (0): the reverse of
// the dialog's m_bDetail, which the first OnDetail inverts again. Stores written so far hold it
// this way, so it stays so.
inline constexpr const char* kDetail = "Detail";

// Coreflash: the firmware image's full path.
inline constexpr const char* kFile = "File";

}  // namespace vx9kr::loader_settings
