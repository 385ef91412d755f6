#include "harness/winmm_loop/CableTable.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "harness/winmm_loop/LoopRegistry.h"

namespace vx9kr::loop {
namespace {

constexpr wchar_t kMappingName[] = L"Local\\VX9KR MIDI loop table";
constexpr wchar_t kMutexName[] = L"Local\\VX9KR MIDI loop lock";
// Long enough for any holder that is working, short enough that a stuck one is noticed.
constexpr DWORD kLockWaitMs = 5000;

HANDLE NamedEvent(const wchar_t* kind, int index) {
    const std::wstring name =
        std::wstring(L"Local\\VX9KR MIDI loop ") + kind + L" " + std::to_wstring(index);
    // Auto-reset and initially unsignalled. When the name already exists, CreateEventW opens that
    // event and ignores these arguments.
    return CreateEventW(nullptr, FALSE, FALSE, name.c_str());
}

}  // namespace

std::shared_ptr<CableTable> CableTable::Open() {
    std::shared_ptr<CableTable> table(new CableTable);
    table->mutex_ = CreateMutexW(nullptr, FALSE, kMutexName);
    // A new page-file mapping starts zeroed, so every name is empty and every slot free. A later
    // process gets the existing mapping with its contents.
    table->mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                         sizeof(CableTableLayout), kMappingName);
    if (table->mutex_ == nullptr || table->mapping_ == nullptr) {
        return nullptr;
    }
    table->layout_ = static_cast<CableTableLayout*>(
        MapViewOfFile(table->mapping_, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(CableTableLayout)));
    if (table->layout_ == nullptr) {
        return nullptr;
    }
    for (std::size_t i = 0; i < kMaxCables; ++i) {
        table->dataEvents_[i] = NamedEvent(L"data", static_cast<int>(i));
        table->roomEvents_[i] = NamedEvent(L"room", static_cast<int>(i));
        if (table->dataEvents_[i] == nullptr || table->roomEvents_[i] == nullptr) {
            return nullptr;
        }
    }
    return table;
}

CableTable::~CableTable() {
    for (HANDLE event : dataEvents_) {
        if (event != nullptr) {
            CloseHandle(event);
        }
    }
    for (HANDLE event : roomEvents_) {
        if (event != nullptr) {
            CloseHandle(event);
        }
    }
    if (layout_ != nullptr) {
        UnmapViewOfFile(layout_);
    }
    if (mapping_ != nullptr) {
        CloseHandle(mapping_);
    }
    if (mutex_ != nullptr) {
        CloseHandle(mutex_);
    }
}

CableTable::Lock::Lock(const CableTable& table) : mutex_(table.mutex_) {
    // An owner that died holding the mutex leaves counts that were only ever advanced after
    // their bytes were in place, so the table is still whole.
    const DWORD waited = WaitForSingleObject(mutex_, kLockWaitMs);
    // On WAIT_TIMEOUT or failure held_ stays false, and the destructor then releases nothing.
    held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

CableTable::Lock::~Lock() {
    if (held_) {
        ReleaseMutex(mutex_);
    }
}

int CableTable::FindOrAdd(std::wstring_view name) {
    // Names are cut to 31 characters both for lookup and storage, so two names that differ only
    // after the 31st share a slot.
    const std::wstring wanted(name.substr(0, kNameLength));
    int free = -1;
    for (std::size_t i = 0; i < kMaxCables; ++i) {
        CableSlot& slot = layout_->slots[i];
        // The terminator is forced before comparing, since the name lives in memory other
        // processes write.
        slot.name[kNameLength] = L'\0';
        if (slot.name[0] == L'\0') {
            if (free < 0) {
                free = static_cast<int>(i);
            }
        } else if (wanted == slot.name) {
            return static_cast<int>(i);
        }
    }
    if (free < 0) {
        return -1;
    }
    CableSlot& slot = layout_->slots[free];
    // Only the fields before the ring are zeroed. The ring's 64 KiB keeps old bytes, but both
    // counts become zero, so it reads as empty.
    std::memset(&slot, 0, offsetof(CableSlot, ring));
    // copy writes no terminator; the memset has already zeroed the rest of the name.
    wanted.copy(slot.name, kNameLength);
    // A setting the registry lacks starts at 0.
    slot.vanished = ReadCableSetting(CableSetting::Vanished, wanted).value_or(0);
    slot.baud = ReadCableSetting(CableSetting::Baud, wanted).value_or(0);
    slot.dropped = ReadCableSetting(CableSetting::Dropped, wanted).value_or(0);
    return free;
}

}  // namespace vx9kr::loop
