/*
 * Lets the operator pick a folder, starting from the caller's folder text, and writes the choice
 * back ending with a separator.
 */
#include "panelflash/ui/FolderBrowser.h"

#include "platform/Paths.h"
#include "platform/qt/FileTreePicker.h"

bool CFolderBrowser::Browse(QWidget* parent, const char* title, std::string& folder) {
    // The picker takes a folder without its trailing separator, but a root keeps it.
    const std::string start = vx9kr::RemoveTrailingSeparator(folder);
    const QString startPath =
        start.empty() ? QString()
                      : QString::fromStdString(vx9kr::PathToText(vx9kr::PathFromText(start)));
    const std::optional<QString> chosen = vx9kr::PickFolder(
        parent, QStringLiteral("Browse For Folder"), QString::fromUtf8(title), startPath);
    // Cancel or an empty choice returns false and leaves the caller's folder text as it was.
    if (!chosen || chosen->isEmpty())
        return false;
    folder = vx9kr::AddTrailingSeparator(chosen->toStdString());
    return true;
}
