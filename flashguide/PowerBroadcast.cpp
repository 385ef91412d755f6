// The guide refuses the system's suspend requests while a loader runs, so that an update is not
// cut off by sleep. Windows asks every top-level window, hidden ones too.

#include "flashguide/WizardSheet.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

// Windows' answer that refuses a suspend query ("BMQD"), named here for every platform.
constexpr qintptr kBroadcastQueryDeny = 0x424D5144;
#ifdef Q_OS_WIN
static_assert(kBroadcastQueryDeny == BROADCAST_QUERY_DENY);
#endif

}  // namespace

qintptr CWizardSheet::OnPowerBroadcast(quintptr, qintptr) const {
    const CBasePage* page = GetActivePage();
    return page && page->m_bLoaderRunning ? kBroadcastQueryDeny : 1;
}

#ifdef Q_OS_WIN
bool CWizardSheet::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    const MSG* msg = static_cast<const MSG*>(message);
    if (msg->message == WM_POWERBROADCAST) {
        *result = OnPowerBroadcast(msg->wParam, msg->lParam);
        return true;
    }
    return QDialog::nativeEvent(eventType, message, result);
}
#endif
