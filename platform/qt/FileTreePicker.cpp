#include "platform/qt/FileTreePicker.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <memory>

namespace vx9kr {
namespace {

// The patterns between the parentheses of a filter's text; "*.*" means every file, with or
// without an extension.
QStringList Patterns(const QString& filter) {
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("\\(([^)]*)\\)")).match(filter);
    QStringList patterns =
        match.hasMatch() ? match.captured(1).split(';', Qt::SkipEmptyParts) : QStringList{"*"};
    for (QString& pattern : patterns) {
        pattern = pattern.trimmed();
        if (pattern == QStringLiteral("*.*"))
            pattern = QStringLiteral("*");
    }
    return patterns;
}

// The window, the tree over the file system, and the choice kept in view.
class TreePicker final : public QDialog {
  public:
    TreePicker(QWidget* parent, const QString& caption, bool withFiles) : QDialog(parent) {
        setObjectName(kTreePickerName);
        setWindowTitle(caption);
        model_.setReadOnly(true);
        model_.setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives |
                         (withFiles ? QDir::Files : QDir::Filters()));
        // Files that no pattern matches are left out, not shown greyed.
        model_.setNameFilterDisables(false);
        model_.setRootPath(QString());
        tree_ = new QTreeView(this);
        tree_->setModel(&model_);
        tree_->setHeaderHidden(true);
        for (int column = 1; column < model_.columnCount(); ++column)
            tree_->hideColumn(column);
        resize(fontMetrics().averageCharWidth() * 56, fontMetrics().height() * 26);
    }

    QTreeView& Tree() { return *tree_; }
    QFileSystemModel& Model() { return model_; }

    // Chooses `path` (nothing when it is empty or names nothing) and keeps it in view while the
    // folders around it arrive and push it down, until the operator scrolls or chooses another.
    // Choosing nothing also keeps the tree from choosing its first entry when it takes the focus.
    void Choose(const QString& path) {
        const QModelIndex chosen = path.isEmpty() ? QModelIndex() : model_.index(path);
        tree_->setCurrentIndex(chosen);
        if (!chosen.isValid())
            return;
        auto following = std::make_shared<bool>(true);
        const auto follow = [this, chosen = QPersistentModelIndex(chosen), following] {
            if (*following && chosen.isValid())
                tree_->scrollTo(chosen, QAbstractItemView::PositionAtCenter);
        };
        follow();
        connect(&model_, &QAbstractItemModel::rowsInserted, this, follow);
        connect(&model_, &QAbstractItemModel::layoutChanged, this, follow);
        const auto stop = [following] { *following = false; };
        connect(tree_->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, stop);
        connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this, stop);
    }

    QString ChosenPath() const {
        return tree_->currentIndex().isValid() ? model_.filePath(tree_->currentIndex()) : QString();
    }

  private:
    QFileSystemModel model_;
    QTreeView* tree_ = nullptr;
};

// The file that typed text names: relative to `folder`, with the default suffix when the text has
// no extension and the name alone is no file.
QString TypedFile(const QString& text, const QString& folder, const QString& defaultSuffix) {
    QString path = QDir(folder).absoluteFilePath(QDir::fromNativeSeparators(text));
    const QFileInfo typed(path);
    if (typed.suffix().isEmpty() && !typed.isFile() && !defaultSuffix.isEmpty())
        path += '.' + defaultSuffix;
    return QDir::cleanPath(path);
}

}  // namespace

std::optional<QString> PickFolder(QWidget* parent, const QString& caption, const QString& heading,
                                  const QString& start) {
    TreePicker picker(parent, caption, false);
    auto* title = new QLabel(heading, &picker);
    title->setBuddy(&picker.Tree());
    picker.Tree().setAccessibleName(heading);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &picker);
    auto* layout = new QVBoxLayout(&picker);
    layout->addWidget(title);
    layout->addWidget(&picker.Tree());
    layout->addWidget(buttons);

    // OK once a folder is chosen.
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setEnabled(false);
    QObject::connect(picker.Tree().selectionModel(), &QItemSelectionModel::currentChanged, ok,
                     [ok](const QModelIndex& current) { ok->setEnabled(current.isValid()); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &picker, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &picker, &QDialog::reject);
    picker.Choose(start);

    if (picker.exec() != QDialog::Accepted || picker.ChosenPath().isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(picker.ChosenPath());
}

std::optional<QString> PickExistingFile(QWidget* parent, const QString& caption,
                                        const QString& start, const FileChoice& choice) {
    TreePicker picker(parent, caption, true);
    picker.Tree().setAccessibleName(QStringLiteral("Files"));
    auto* name = new QLineEdit(&picker);
    name->setAccessibleName(QStringLiteral("File name:"));
    auto* types = new QComboBox(&picker);
    types->addItems(choice.filters);
    types->setAccessibleName(QStringLiteral("Files of type:"));
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, &picker);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("File &name:"), name);
    fields->addRow(QStringLiteral("Files of &type:"), types);
    auto* layout = new QVBoxLayout(&picker);
    layout->addWidget(&picker.Tree());
    layout->addLayout(fields);
    layout->addWidget(buttons);

    QFileSystemModel& model = picker.Model();
    const auto applyFilter = [&model, &choice](int index) {
        if (index >= 0 && index < choice.filters.size())
            model.setNameFilters(Patterns(choice.filters[index]));
    };
    applyFilter(0);
    QObject::connect(types, &QComboBox::currentIndexChanged, &picker, applyFilter);

    // A file chosen in the tree goes into the name field; a folder is where typed names are.
    const auto folderOfChoice = [&picker] {
        const QFileInfo chosen(picker.ChosenPath());
        return chosen.isDir() ? chosen.absoluteFilePath() : chosen.absolutePath();
    };
    QObject::connect(picker.Tree().selectionModel(), &QItemSelectionModel::currentChanged, name,
                     [&model, name](const QModelIndex& current) {
                         if (current.isValid() && !model.isDir(current))
                             name->setText(model.fileName(current));
                     });

    QString result;
    const auto open = [&] {
        const QString text = name->text().trimmed();
        if (text.isEmpty())
            return;
        const QString path = TypedFile(text, folderOfChoice(), choice.defaultSuffix);
        if (QFileInfo(path).isDir()) {
            picker.Choose(path);
            picker.Tree().expand(picker.Tree().currentIndex());
            name->clear();
            return;
        }
        if (!QFileInfo(path).isFile()) {
            QMessageBox::warning(&picker, caption,
                                 QDir::toNativeSeparators(path) +
                                     QStringLiteral("\nFile not found.\nCheck the file name and "
                                                    "try again."));
            return;
        }
        result = QDir::toNativeSeparators(path);
        picker.accept();
    };
    QObject::connect(buttons, &QDialogButtonBox::accepted, &picker, open);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &picker, &QDialog::reject);
    QObject::connect(&picker.Tree(), &QTreeView::doubleClicked, &picker,
                     [&model, open](const QModelIndex& index) {
                         if (!model.isDir(index))
                             open();
                     });

    // A file that is not there leaves its folder chosen and its name typed.
    const QFileInfo startFile(start);
    if (!start.isEmpty()) {
        picker.Choose(startFile.isFile() ? startFile.absoluteFilePath() : startFile.absolutePath());
        name->setText(startFile.fileName());
    } else {
        picker.Choose(QString());
    }
    name->setFocus();

    if (picker.exec() != QDialog::Accepted)
        return std::nullopt;
    return result;
}

}  // namespace vx9kr
