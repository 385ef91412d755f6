// Where the operator finds "&About....": in the window's system menu on Windows; elsewhere, where
// windows have no menu of their own, in the dialog's context menu.

#include <QAction>

#include "coreflash/ui/CoreflashDlg.h"
#include "coreflash/ui/CoreflashTemplate.h"

#ifdef Q_OS_WIN
#include <windows.h>

void CCoreflashDlg::AddAboutEntry(const QString& text) {
    HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(winId()), FALSE);
    if (!menu)
        return;
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, IDM_ABOUTBOX, reinterpret_cast<LPCWSTR>(text.utf16()));
}

bool CCoreflashDlg::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message == WM_SYSCOMMAND && (msg->wParam & 0xFFF0) == IDM_ABOUTBOX) {
        OnSysCommand(static_cast<unsigned>(msg->wParam));
        *result = 0;
        return true;
    }
    return QDialog::nativeEvent(eventType, message, result);
}

#else

void CCoreflashDlg::AddAboutEntry(const QString& text) {
    auto* about = new QAction(text, this);
    connect(about, &QAction::triggered, this, [this] { OnSysCommand(IDM_ABOUTBOX); });
    addAction(about);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

#endif
