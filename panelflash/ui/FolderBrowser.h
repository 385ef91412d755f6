#pragma once

#include <string>

class QWidget;

// The folder picker: the title above a tree of the computer's folders, and OK and Cancel. It
// opens with the given folder chosen and shown, or with nothing chosen when it is given none, and
// gives the chosen folder back ending with a separator. It keeps nothing between two uses.
class CFolderBrowser {
  public:
    virtual ~CFolderBrowser() = default;
    bool Browse(QWidget* parent, const char* title, std::string& folder);
};

// The picker's object name, by which a test finds it.
inline constexpr const char* kFolderBrowserName = "FolderBrowser";
