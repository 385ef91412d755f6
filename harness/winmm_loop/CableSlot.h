#pragma once

#include <cstddef>
#include <cstdint>

namespace vx9kr::loop {

// WinMM product names hold 31 characters and their terminator (MAXPNAMELEN).
inline constexpr std::size_t kNameLength = 31;
inline constexpr std::size_t kMaxCables = 16;
// Several SysEx frames of a firmware update fit, so a writer seldom waits for the reader.
inline constexpr std::uint32_t kRingSize = 64 * 1024;

// Who holds a cable's input: a process id alone may come back for a later process.
struct ProcessIdentity {
    std::uint32_t pid;
    std::uint64_t createdAt;
};

// One cable as every process of the prefix sees it, in the shared table. Fields are read and
// written under the table's lock only; a free slot has an empty name.
struct CableSlot {
    wchar_t name[kNameLength + 1];
    std::uint32_t vanished;
    std::uint32_t baud;
    std::uint32_t dropped;
    ProcessIdentity inputOwner;
    // Bytes ever taken out and put in; their difference is what the ring holds.
    std::uint32_t readCount;
    std::uint32_t writeCount;
    std::uint8_t ring[kRingSize];
};

struct CableTableLayout {
    CableSlot slots[kMaxCables];
};

}  // namespace vx9kr::loop
