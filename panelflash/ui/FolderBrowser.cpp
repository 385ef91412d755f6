#include "panelflash/ui/FolderBrowser.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <memory>

#include "platform/Paths.h"

namespace {

// The tree shows the folders' names only, from the top of the file system (the drives, where the
// platform has them).
QTreeView* FolderTree(QDialog& picker, QFileSystemModel& folders) {
    folders.setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folders.setReadOnly(true);
    folders.setRootPath(QString());
    auto* tree = new QTreeView(&picker);
    tree->setModel(&folders);
    tree->setHeaderHidden(true);
    for (int column = 1; column < folders.columnCount(); ++column)
        tree->hideColumn(column);
    return tree;
}

}  // namespace

bool CFolderBrowser::Browse(QWidget* parent, const char* title, std::string& folder) {
    QDialog picker(parent);
    picker.setObjectName(kFolderBrowserName);
    picker.setWindowTitle(QStringLiteral("Browse For Folder"));
    QFileSystemModel folders;
    auto* heading = new QLabel(QString::fromUtf8(title), &picker);
    QTreeView* tree = FolderTree(picker, folders);
    heading->setBuddy(tree);
    tree->setAccessibleName(heading->text());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &picker);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    auto* layout = new QVBoxLayout(&picker);
    layout->addWidget(heading);
    layout->addWidget(tree);
    layout->addWidget(buttons);
    picker.resize(picker.fontMetrics().averageCharWidth() * 48, picker.fontMetrics().height() * 24);

    // OK only once a folder is chosen.
    ok->setEnabled(false);
    QObject::connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, &picker,
                     [ok](const QModelIndex& current) { ok->setEnabled(current.isValid()); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &picker, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &picker, &QDialog::reject);

    // The picker takes a folder without its trailing separator, but a root keeps it. Setting no
    // folder as well keeps the tree from choosing its first one when it takes the focus.
    const std::string start = vx9kr::RemoveTrailingSeparator(folder);
    const QModelIndex shown =
        start.empty()
            ? QModelIndex()
            : folders.index(QString::fromStdString(vx9kr::PathToText(vx9kr::PathFromText(start))));
    tree->setCurrentIndex(shown);
    if (shown.isValid()) {
        // The folders around it arrive later and push it down; it is kept in view until the
        // operator scrolls or chooses another.
        auto following = std::make_shared<bool>(true);
        const auto follow = [tree, shown = QPersistentModelIndex(shown), following] {
            if (*following && shown.isValid())
                tree->scrollTo(shown, QAbstractItemView::PositionAtCenter);
        };
        QObject::connect(&folders, &QAbstractItemModel::rowsInserted, tree, follow);
        QObject::connect(&folders, &QAbstractItemModel::layoutChanged, tree, follow);
        const auto stop = [following] { *following = false; };
        QObject::connect(tree->verticalScrollBar(), &QAbstractSlider::actionTriggered, tree, stop);
        QObject::connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, tree, stop);
    }

    if (picker.exec() != QDialog::Accepted || !tree->currentIndex().isValid())
        return false;
    const QString chosen = QDir::toNativeSeparators(folders.filePath(tree->currentIndex()));
    if (chosen.isEmpty())
        return false;
    folder = vx9kr::AddTrailingSeparator(chosen.toStdString());
    return true;
}
