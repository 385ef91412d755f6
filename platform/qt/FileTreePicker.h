#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace vx9kr {

// The kit's pickers: a tree of the computer's folders (and files, to open one), from the top of the
// file system (its drives, where the platform has them). Each opens with the given folder or file
// chosen and in view, or with nothing chosen when it is given nothing, and keeps nothing between
// two uses: it opens where the program says, and writes nowhere.

// The picker window's object name, by which tests find it.
inline constexpr const char* kTreePickerName = "TreePicker";

// A folder, as the operator chose it: its full path with the platform's separators. Nothing when
// the operator cancels. `heading` stands above the tree.
std::optional<QString> PickFolder(QWidget* parent, const QString& caption, const QString& heading,
                                  const QString& start);

struct FileChoice {
    // What the "Files of type" list offers, first chosen: each text names its patterns between
    // parentheses, separated by ';', as in "program files (*.pgm)". "*.*" is every file.
    QStringList filters;
    // Added to a typed name that has no extension of its own, unless the name alone is a file.
    QString defaultSuffix;
};

// An existing file: its full path with the platform's separators. The operator may choose it in
// the tree or type its name, relative to the folder chosen in the tree; a name that is no file
// is refused with a message and the picker stays. Nothing when the operator cancels.
std::optional<QString> PickExistingFile(QWidget* parent, const QString& caption,
                                        const QString& start, const FileChoice& choice);

}  // namespace vx9kr
