/*
 * Drives the modal windows that code under test opens, from the test's own event loop. Each Expect
 * call queues a check that looks at the active modal widget, records what it shows and queues a
 * press on one of its buttons. Poll runs one timer every 5 ms that tries only the front check. A
 * check that finds no matching window returns false and is tried again on the next tick, so
 * answers go out in the order they were queued. The helpers above it read names, descriptions and
 * label relations through QAccessible.
 */
#include "harness/DialogDriver.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include "platform/qt/FileTreePicker.h"

namespace {

// Pressed once the answerer's own turn is over, so that a box which the press opens in its turn
// can be answered too.
void Press(QAbstractButton* button) {
    QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
}

}  // namespace

QString AccessibleNameOf(QWidget& control) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&control);
    // An empty string stands in when Qt gives no accessible interface for the widget.
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

QString AccessibleDescriptionOf(QWidget& control) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&control);
    return accessible ? accessible->text(QAccessible::Description) : QString();
}

QStringList ListLabelsOf(QWidget& window) {
    QStringList lists;
    for (QComboBox* list : window.findChildren<QComboBox*>()) {
        QStringList labels;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(list);
        // A combo box with no labelling relation still adds one entry, the empty string, so
        // entries line up with findChildren order. Labels "Port" and "Input" give "Port|Input".
        for (const auto& [other, relation] : accessible->relations(QAccessible::Label))
            labels << other->text(QAccessible::Name);
        lists << labels.join('|');
    }
    return lists;
}

void BoxAnswerer::Expect(QMessageBox::StandardButton button) {
    m_answers.push_back([this, button] {
        // Only the current modal widget is looked at. A box that is not yet active, or a modal
        // widget of another kind, makes the check wait for a later tick.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return false;
        const QMessageBox::StandardButton byDefault =
            box->defaultButton() ? box->standardButton(box->defaultButton())
                                 : QMessageBox::NoButton;
        // The text label is found by Qt's own object name for it, so that the recorded font is the
        // one the text is drawn in; the box's font stands in without it.
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        m_seen.push_back({box->windowTitle(), box->text(), box->icon(), byDefault,
                          label ? label->font() : box->font()});
        Press(box->button(button));
        return true;
    });
    Poll();
}

void BoxAnswerer::ExpectDialog(const QString& title) {
    m_answers.push_back([this, title] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // The title must match exactly; any other modal dialog leaves this answer waiting.
        if (!dialog || !dialog->isVisible() || dialog->windowTitle() != title)
            return false;
        QStringList texts;
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            if (!label->text().isEmpty())
                texts << label->text();
        }
        m_dialogTexts.push_back(texts);
        // The first push button marked default is pressed. With none, a reject is queued, so the
        // dialog closes as cancelled.
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->isDefault()) {
                Press(button);
                return true;
            }
        }
        QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        return true;
    });
    Poll();
}

void BoxAnswerer::ExpectPicker(const QString& answer) {
    m_answers.push_back([this, answer] {
        auto* picker = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A picker is told from other dialogs by its object name, not its title.
        if (!picker || !picker->isVisible() || picker->objectName() != vx9kr::kTreePickerName)
            return false;
        auto* tree = picker->findChild<QTreeView*>();
        auto* model = qobject_cast<QFileSystemModel*>(tree->model());
        auto* name = picker->findChild<QLineEdit*>();
        auto* buttons = picker->findChild<QDialogButtonBox*>();
        // A line edit marks a file picker, accepted with Open. Without one it is a folder picker,
        // accepted with Ok.
        QPushButton* accept = buttons->button(name ? QDialogButtonBox::Open : QDialogButtonBox::Ok);
        // Recorded before answering, so LastPicker reports how the picker opened rather than what
        // the answer made of it. Each picker overwrites the previous record.
        m_picker = {
            picker->windowTitle(),
            tree->currentIndex().isValid() ? model->filePath(tree->currentIndex()) : QString(),
            name ? name->text() : QString(), accept->isEnabled(), ListLabelsOf(*picker)};
        if (answer.isEmpty()) {
            Press(buttons->button(QDialogButtonBox::Cancel));
        } else if (name) {
            name->setText(answer);
            Press(accept);
        } else {
            tree->setCurrentIndex(model->index(answer));
            Press(accept);
        }
        return true;
    });
    Poll();
}

void BoxAnswerer::Poll() {
    if (m_polling)
        return;
    m_polling = true;
    auto* timer = new QTimer(this);
    timer->setInterval(5);
    connect(timer, &QTimer::timeout, this, [this, timer] {
        // At most one answer completes per tick, so two boxes opened back to back are answered at
        // least one interval apart.
        if (!m_answers.empty() && m_answers.front()())
            m_answers.erase(m_answers.begin());
        if (m_answers.empty()) {
            // deleteLater, because this runs inside the timer's own timeout slot.
            timer->deleteLater();
            m_polling = false;
        }
    });
    timer->start();
}
