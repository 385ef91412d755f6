#include "flashguide/LoaderHandOver.h"

#include <algorithm>
#include <vector>

#include "platform/FileSearch.h"
#include "platform/LoaderSettings.h"
#include "platform/Paths.h"
#include "platform/ProgramFile.h"
#include "platform/qt/FolderHistory.h"
#include "platform/qt/SettingsStore.h"

namespace {

namespace settings = vx9kr::loader_settings;

// The port names that the other loader last used; an empty one is not handed on.
void CopyPorts(const std::string& fromProgram, vx9kr::SettingsStore& to) {
    const vx9kr::SettingsStore from(vx9kr::ApplicationName(fromProgram));
    for (const char* key : {settings::kOut, settings::kIn}) {
        const std::string port = from.ReadString(key, "");
        if (!port.empty())
            to.WriteString(key, port);
    }
}

}  // namespace

void HandOverToPanelflash(const std::string& panelflashProgram, const std::string& coreflashProgram,
                          const std::string& lcdFolder) {
    vx9kr::SettingsStore panelflash(vx9kr::ApplicationName(panelflashProgram));
    const std::string folder = vx9kr::AddTrailingSeparator(lcdFolder);

    // The folder first, then the history as it was with gaps closed and the folder's own entry
    // gone: exactly the same text only, since the same folder in other letters may be another.
    std::vector<std::string> history{folder};
    for (std::string& entry :
         settings::ReadFolderHistory(panelflash, settings::HistoryGap::PassedOver)) {
        if (entry != folder)
            history.push_back(std::move(entry));
    }
    panelflash.WriteString(settings::kFolder, folder);
    settings::WriteFolderHistory(panelflash, history);
    CopyPorts(coreflashProgram, panelflash);
    panelflash.Sync();
}

void HandOverToCoreflash(const std::string& coreflashProgram, const std::string& panelflashProgram,
                         const std::string& imagePattern) {
    vx9kr::SettingsStore coreflash(vx9kr::ApplicationName(coreflashProgram));
    const std::filesystem::path pattern = vx9kr::PathFromText(imagePattern);
    std::string last;
    for (const vx9kr::FoundEntry& match :
         vx9kr::FindFiles(pattern.parent_path(), vx9kr::PathToText(pattern.filename()))) {
        const std::string path = vx9kr::PathToText(match.fullPath);
        if (!match.isDirectory && last < path)
            last = path;
    }
    if (!last.empty())
        coreflash.WriteString(settings::kFile, last);
    CopyPorts(panelflashProgram, coreflash);
    coreflash.Sync();
}
