/*
 * Reads and writes the loop's settings under the current user's registry key: the cable names from
 * one multi-string value, and one DWORD per cable under a subkey for each setting. SettingKey maps
 * a setting to its subkey path. The read functions give an empty list or no value on any registry
 * failure, and a failed write returns nothing to the caller.
 */
#include "harness/winmm_loop/LoopRegistry.h"

#include <windows.h>

#include <algorithm>

#include "harness/winmm_loop/CableSlot.h"

namespace vx9kr::loop {
namespace {

// Each enumerator has its own case; a value outside the enum falls through to the loop's base key
// itself.
std::wstring SettingKey(CableSetting setting) {
    std::wstring key = kLoopKey;
    switch (setting) {
        case CableSetting::Vanished:
            return key + L"\\Vanished";
        case CableSetting::Baud:
            return key + L"\\Baud";
        case CableSetting::Dropped:
            return key + L"\\Dropped";
    }
    return key;
}

}  // namespace

std::vector<std::wstring> ReadCableNames() {
    std::vector<std::wstring> names;
    DWORD size = 0;
    // This first call passes no buffer and only learns the value's size in bytes; a missing key or
    // value gives an empty list.
    if (RegGetValueW(HKEY_CURRENT_USER, kLoopKey, L"Cables", RRF_RT_REG_MULTI_SZ, nullptr, nullptr,
                     &size) != ERROR_SUCCESS) {
        return names;
    }
    // Room for two terminators more, should the stored list lack its own.
    std::vector<wchar_t> text(size / sizeof(wchar_t) + 2, L'\0');
    // Only the first `size` bytes may be written, so the two extra wide characters stay zero and
    // the walk below always meets a double terminator. For example, a size of 10 bytes gives 5 + 2
    // = 7 characters, and `got` allows 10 bytes. If the value grew between the two calls, this
    // call fails and the list comes back empty.
    DWORD got = static_cast<DWORD>((text.size() - 2) * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, kLoopKey, L"Cables", RRF_RT_REG_MULTI_SZ, nullptr,
                     text.data(), &got) != ERROR_SUCCESS) {
        return names;
    }
    // Each name ends at its own terminator and the next starts right after it. The walk stops at
    // the first empty string or once kMaxCables distinct names are held.
    for (const wchar_t* name = text.data(); *name != L'\0' && names.size() < kMaxCables;
         name += wcslen(name) + 1) {
        // Names are cut before the duplicate check. Two long names that share their first
        // kNameLength characters count as one, and the earlier one is kept.
        std::wstring cut(name, std::min(wcslen(name), kNameLength));
        if (std::find(names.begin(), names.end(), cut) == names.end()) {
            names.push_back(std::move(cut));
        }
    }
    return names;
}

std::optional<std::uint32_t> ReadCableSetting(CableSetting setting, std::wstring_view cable) {
    const std::wstring name(cable);
    DWORD value = 0;
    DWORD size = sizeof(value);
    // With RRF_RT_REG_DWORD, a value stored as another type fails like a missing one.
    if (RegGetValueW(HKEY_CURRENT_USER, SettingKey(setting).c_str(), name.c_str(), RRF_RT_REG_DWORD,
                     nullptr, &value, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value;
}

void WriteCableSetting(CableSetting setting, std::wstring_view cable, std::uint32_t value) {
    HKEY key = nullptr;
    // The setting's subkey is created if absent. If it cannot be opened, the write is dropped; the
    // result of RegSetValueExW is not passed on either.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, SettingKey(setting).c_str(), 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return;
    }
    const std::wstring name(cable);
    const DWORD data = value;
    RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                   sizeof(data));
    RegCloseKey(key);
}

}  // namespace vx9kr::loop
