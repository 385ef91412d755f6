/*
 * Answers the modal boxes that the code under test opens. It queues one callback per expected box
 * and tries the front one on a shared 5 ms timer. A callback returns false until its kind of
 * dialog is the visible active modal widget. It then records what the dialog showed, clicks the
 * chosen button and returns true so it is removed. Answers are used strictly in the order they
 * were queued, and the timer fires only while an event loop runs, such as the one a modal box
 * spins.
 */
#include "tests/panelflash_ui/DialogDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include "panelflash/ui/FolderBrowser.h"

void BoxAnswerer::Expect(QMessageBox::StandardButton button) {
    m_answers.push_back([this, button] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // No box yet, so this answer stays at the front and is tried again on the next tick.
        if (!box || !box->isVisible())
            return false;
        const QMessageBox::StandardButton byDefault =
            box->defaultButton() ? box->standardButton(box->defaultButton())
                                 : QMessageBox::NoButton;
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        m_seen.push_back({box->windowTitle(), box->text(), box->icon(), byDefault,
                          label ? label->font() : box->font()});
        box->button(button)->click();
        return true;
    });
    Poll();
}

void BoxAnswerer::ExpectFolderPicker(const QString& folder) {
    m_answers.push_back([this, folder] {
        auto* picker = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Matching the object name keeps a message box or other dialog from being taken for the
        // picker.
        if (!picker || !picker->isVisible() || picker->objectName() != kFolderBrowserName)
            return false;
        auto* tree = picker->findChild<QTreeView*>();
        auto* folders = qobject_cast<QFileSystemModel*>(tree->model());
        auto* buttons = picker->findChild<QDialogButtonBox*>();
        m_pickerStart =
            tree->currentIndex().isValid() ? folders->filePath(tree->currentIndex()) : QString();
        m_pickerCouldAccept = buttons->button(QDialogButtonBox::Ok)->isEnabled();
        if (folder.isEmpty()) {
            buttons->button(QDialogButtonBox::Cancel)->click();
        } else {
            tree->setCurrentIndex(folders->index(folder));
            buttons->button(QDialogButtonBox::Ok)->click();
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
        // Only the front answer is tried, so a later expectation waits for as long as an earlier
        // one finds no match.
        if (!m_answers.empty() && m_answers.front()())
            m_answers.erase(m_answers.begin());
        if (m_answers.empty()) {
            // The timer is deleted later because this runs inside its own timeout. Clearing the
            // flag lets the next Expect start a new timer.
            timer->deleteLater();
            m_polling = false;
        }
    });
    timer->start();
}
