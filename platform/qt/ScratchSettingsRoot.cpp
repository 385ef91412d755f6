/*
 * Points the settings root variable at a scratch place while the object lives, and clears the
 * variable again when it goes. On Windows the place is a new key, named by a random UUID, under a
 * parent key in HKEY_CURRENT_USER, and the folder argument is not used.
 */
#include "platform/qt/ScratchSettingsRoot.h"

#include <QUuid>

#include "platform/qt/SettingsStore.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace vx9kr {

#ifdef Q_OS_WIN

namespace {

constexpr wchar_t kParentKey[] = L"Software\\VX9KR scratch";

QString ScratchKey(const QString& root) {
    // Drops the hive name and its backslash, leaving the path relative to HKEY_CURRENT_USER that
    // the registry calls take.
    return root.mid(root.indexOf(u'\\') + 1);
}

}  // namespace

ScratchSettingsRoot::ScratchSettingsRoot(const QString&)
    : root_(QStringLiteral("HKEY_CURRENT_USER\\") + QString::fromWCharArray(kParentKey) + u'\\' +
            QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    qputenv(SettingsStore::kRootVariable, root_.toUtf8());
}

ScratchSettingsRoot::~ScratchSettingsRoot() {
    qunsetenv(SettingsStore::kRootVariable);
    const QString key = ScratchKey(root_);
    RegDeleteTreeW(HKEY_CURRENT_USER, reinterpret_cast<LPCWSTR>(key.utf16()));
    // The shared parent goes once no other scratch root is left under it.
    RegDeleteKeyW(HKEY_CURRENT_USER, kParentKey);
}

#else

ScratchSettingsRoot::ScratchSettingsRoot(const QString& folder) : root_(folder) {
    qputenv(SettingsStore::kRootVariable, root_.toUtf8());
}

ScratchSettingsRoot::~ScratchSettingsRoot() {
    qunsetenv(SettingsStore::kRootVariable);
}

#endif

}  // namespace vx9kr
