#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <string>

#include "platform/qt/SettingsStore.h"

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace vx9kr::test {

// One program's settings in the kit's store, as the store keeps them, reached behind the
// program's back: what a test puts there before the program reads it, and what it finds after.
class RawSettings {
  public:
    explicit RawSettings(std::string application) : application_(std::move(application)) {}

    // Empties the program's settings, then puts `values` into its group "Setup".
    void Reset(const std::map<std::string, QVariant>& values = {}) const {
        const auto raw = SettingsStore::OpenNative(application_);
        raw->clear();
        for (const auto& [key, value] : values)
            raw->setValue("Setup/" + QString::fromStdString(key), value);
        raw->sync();
    }

    // Invalid when the program's settings hold no such value.
    QVariant Value(const std::string& key) const {
        return SettingsStore::OpenNative(application_)
            ->value("Setup/" + QString::fromStdString(key));
    }

#ifdef Q_OS_WIN
    // The registry itself, as other programs of the user's reach it: the program's key "Setup"
    // under HKEY_CURRENT_USER, below the settings root of the process.
    std::wstring SetupKey() const {
        const QString root = qEnvironmentVariable(SettingsStore::kRootVariable);
        const QString underUser =
            root.isEmpty() ? QStringLiteral("Software") : root.mid(root.indexOf(u'\\') + 1);
        return (underUser + "\\VELDRA VX9KR\\" + QString::fromStdString(application_) + "\\Setup")
            .toStdWString();
    }
    bool PutText(const wchar_t* name, const std::wstring& text) const {
        return RegSetKeyValueW(HKEY_CURRENT_USER, SetupKey().c_str(), name, REG_SZ, text.c_str(),
                               static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) ==
               ERROR_SUCCESS;
    }
    bool PutNumber(const wchar_t* name, DWORD number) const {
        return RegSetKeyValueW(HKEY_CURRENT_USER, SetupKey().c_str(), name, REG_DWORD, &number,
                               sizeof number) == ERROR_SUCCESS;
    }
    // REG_SZ, REG_DWORD, ...; REG_NONE when there is no such value.
    DWORD TypeOf(const wchar_t* name) const {
        DWORD type = REG_NONE;
        if (RegGetValueW(HKEY_CURRENT_USER, SetupKey().c_str(), name, RRF_RT_ANY, &type, nullptr,
                         nullptr) != ERROR_SUCCESS)
            return REG_NONE;
        return type;
    }
#endif

  private:
    std::string application_;
};

}  // namespace vx9kr::test
