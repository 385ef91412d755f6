/*
 * Lets a test read and change a cable's settings from outside the driver. Each call checks the
 * name against the registry's list, takes the shared table's lock, finds or makes the slot and
 * reads or writes one field. Writes go to both the slot and the registry, so processes already
 * sharing the table see the change at once, and a slot made later starts with it. A table that
 * could not be opened, an uninstalled cable, a lock not got in time or a full table give nullopt
 * or false.
 */
#include "harness/winmm_loop/LoopControl.h"

#include <windows.h>

#include <algorithm>

#include "harness/winmm_loop/CableTable.h"

namespace vx9kr::loop {
namespace {

std::wstring Wide(std::string_view text) {
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
    return wide;
}

std::string Narrow(std::wstring_view text) {
    // Same measure-then-convert pattern as Wide, in the other direction.
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(std::max(length, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                        length, nullptr, nullptr);
    return narrow;
}

// A cable the registry does not name is not installed, whatever the shared table still holds.
std::optional<std::wstring> Installed(std::string_view cable) {
    const std::wstring wanted = Wide(cable);
    const std::vector<std::wstring> names = ReadCableNames();
    if (std::find(names.begin(), names.end(), wanted) == names.end()) {
        return std::nullopt;
    }
    return wanted;
}

// Dropped falls through to the shared return, so every path yields a reference into the slot.
std::uint32_t& Field(CableSlot& slot, CableSetting setting) {
    switch (setting) {
        case CableSetting::Vanished:
            return slot.vanished;
        case CableSetting::Baud:
            return slot.baud;
        case CableSetting::Dropped:
            break;
    }
    return slot.dropped;
}

}  // namespace

LoopControl::LoopControl() : table_(CableTable::Open()) {}

LoopControl::~LoopControl() = default;

bool LoopControl::Reachable() const {
    return table_ != nullptr;
}

std::vector<std::string> LoopControl::Cables() const {
    std::vector<std::string> cables;
    for (const std::wstring& name : ReadCableNames()) {
        cables.push_back(Narrow(name));
    }
    return cables;
}

bool LoopControl::Vanish(std::string_view cable) {
    return Write(cable, CableSetting::Vanished, 1);
}

bool LoopControl::Restore(std::string_view cable) {
    return Write(cable, CableSetting::Vanished, 0);
}

std::optional<bool> LoopControl::Vanished(std::string_view cable) const {
    const auto value = Read(cable, CableSetting::Vanished);
    // A missing value stays missing; any nonzero count reads as vanished.
    return value ? std::optional<bool>(*value != 0) : std::nullopt;
}

std::optional<std::uint32_t> LoopControl::Dropped(std::string_view cable) const {
    return Read(cable, CableSetting::Dropped);
}

bool LoopControl::SetPace(std::string_view cable, std::uint32_t baud) {
    return Write(cable, CableSetting::Baud, baud);
}

std::optional<std::uint32_t> LoopControl::Pace(std::string_view cable) const {
    return Read(cable, CableSetting::Baud);
}

std::optional<std::uint32_t> LoopControl::Read(std::string_view cable, CableSetting setting) const {
    const auto name = Installed(cable);
    if (!table_ || !name) {
        return std::nullopt;
    }
    CableTable::Lock lock(*table_);
    // A read can also create the slot: a cable with none yet gets one filled from the registry.
    const int slot = lock ? table_->FindOrAdd(*name) : -1;
    if (slot < 0) {
        return std::nullopt;
    }
    return Field(table_->Slot(slot), setting);
}

bool LoopControl::Write(std::string_view cable, CableSetting setting, std::uint32_t value) {
    const auto name = Installed(cable);
    if (!table_ || !name) {
        return false;
    }
    {
        CableTable::Lock lock(*table_);
        const int slot = lock ? table_->FindOrAdd(*name) : -1;
        if (slot < 0) {
            return false;
        }
        // The slot is written first, then the registry, both before the lock is released.
        Field(table_->Slot(slot), setting) = value;
        // Kept while still under the lock, so that a process making the slot anew meanwhile
        // takes the same value.
        WriteCableSetting(setting, *name, value);
    }
    return true;
}

}  // namespace vx9kr::loop
