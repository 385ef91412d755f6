#pragma once

#include <string>

class QWidget;

// The folder picker: the title above a tree of the computer's folders. It opens with the given
// folder chosen, or with nothing chosen when it is given none, and gives the chosen folder back
// ending with a separator.
class CFolderBrowser {
  public:
    virtual ~CFolderBrowser() = default;
    bool Browse(QWidget* parent, const char* title, std::string& folder);
};
