#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vx9kr {

// The SysEx frame that both of the VX9KR's processors take and answer: start of SysEx, the maker's
// id and three fixed bytes, two command bytes, a payload, end of SysEx. A reply repeats the
// request's header and command bytes, with kReplyBit set in the second command byte.
inline constexpr std::uint8_t kSysExStart = 0xF0;
inline constexpr std::uint8_t kSysExEnd = 0xF7;
inline constexpr std::uint8_t kManufacturerId = 0x43;
inline constexpr std::array<std::uint8_t, 5> kFrameHeader{kSysExStart, kManufacturerId, 0x50, 0x03,
                                                          0x00};

// The command's first byte; its second follows.
inline constexpr std::size_t kCommandOffset = kFrameHeader.size();
inline constexpr std::size_t kPayloadOffset = kCommandOffset + 2;
// Header, command and end byte: a frame is this long plus its payload.
inline constexpr std::size_t kFrameOverhead = kPayloadOffset + 1;

inline constexpr std::uint8_t kReplyBit = 0x40;

}  // namespace vx9kr
