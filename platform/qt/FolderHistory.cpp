/*
 * Keeps the folder history as string entries FolderHistoryKey(0) onward in a SettingsStore, at
 * most kFolderHistorySize of them.
 */
#include "platform/qt/FolderHistory.h"

#include "platform/LoaderSettings.h"

namespace vx9kr::loader_settings {

std::vector<std::string> ReadFolderHistory(const SettingsStore& store, HistoryGap gap) {
    std::vector<std::string> folders;
    for (int i = 0; i < kFolderHistorySize; ++i) {
        std::string folder = store.ReadString(FolderHistoryKey(i), "");
        // A missing key reads back as the default "", so absent and empty entries count alike as
        // gaps.
        if (!folder.empty())
            folders.push_back(std::move(folder));
        else if (gap == HistoryGap::Ends)
            break;
    }
    return folders;
}

void WriteFolderHistory(SettingsStore& store, const std::vector<std::string>& folders) {
    for (int i = 0; i < kFolderHistorySize; ++i) {
        // Removing the keys past the list's end keeps an older, longer history from showing
        // through.
        if (i < static_cast<int>(folders.size()))
            store.WriteString(FolderHistoryKey(i), folders[static_cast<std::size_t>(i)]);
        else
            store.Remove(FolderHistoryKey(i));
    }
}

}  // namespace vx9kr::loader_settings
