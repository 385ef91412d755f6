#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <string_view>

#include "harness/winmm_loop/CableSlot.h"

namespace vx9kr::loop {

// The cables as all processes of the Wine prefix share them: a named mapping holding the slots,
// a named mutex over it, and per slot an event for new bytes and one for room in its ring.
// The mapping lives while any process holds it; a slot made anew takes what the registry kept.
class CableTable {
  public:
    // Null when the shared objects cannot be made.
    static std::shared_ptr<CableTable> Open();
    ~CableTable();
    CableTable(const CableTable&) = delete;
    CableTable& operator=(const CableTable&) = delete;

    // Holds the table's mutex, for a bounded time at most: a holder that hangs must not stop
    // every other process of the prefix. Test it before use.
    class Lock {
      public:
        explicit Lock(const CableTable& table);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;
        explicit operator bool() const { return held_; }

      private:
        HANDLE mutex_;
        bool held_;
    };

    // Under the lock: the slot of a cable, made (from the registry's settings) when missing;
    // -1 when the table is full.
    int FindOrAdd(std::wstring_view name);
    CableSlot& Slot(int index) { return layout_->slots[index]; }

    HANDLE DataEvent(int index) const { return dataEvents_[index]; }
    HANDLE RoomEvent(int index) const { return roomEvents_[index]; }

  private:
    CableTable() = default;

    HANDLE mutex_ = nullptr;
    HANDLE mapping_ = nullptr;
    CableTableLayout* layout_ = nullptr;
    std::array<HANDLE, kMaxCables> dataEvents_{};
    std::array<HANDLE, kMaxCables> roomEvents_{};
};

}  // namespace vx9kr::loop
