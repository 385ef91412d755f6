#pragma once

#include <string>
#include <vector>

#include "platform/qt/SettingsStore.h"

namespace vx9kr::loader_settings {

// How a reader of Panelflash's folder history takes an empty or absent entry.
enum class HistoryGap {
    // Panelflash's window: the history is the run of entries from FOLDER00 up to the first gap.
    // Entries after it are not loaded, and the window's next save removes them.
    Ends,
    // The guide's hand-over: all entries are read and the gaps passed over, so that its rewrite
    // closes them.
    PassedOver,
};

// The history's non-empty entries in the store's order, top first.
std::vector<std::string> ReadFolderHistory(const SettingsStore& store, HistoryGap gap);

// `folders` as the whole history, top first: the first kFolderHistorySize of them are kept, every
// entry after the last one is removed.
void WriteFolderHistory(SettingsStore& store, const std::vector<std::string>& folders);

}  // namespace vx9kr::loader_settings
