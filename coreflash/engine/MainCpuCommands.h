#pragma once

#include <cstddef>
#include <cstdint>

#include "protocol/SysExFrame.h"

// The Main CPU's requests, each a group in frame byte 5 and a command in byte 6, and where their
// arguments and the replies' fields lie. Numbers travel as upper-case hexadecimal digits.
struct MainCpuCommand {
    std::uint8_t group, command;
};

inline constexpr MainCpuCommand MAIN_CMD_GET_MODEL_NAME{0x00, 0x02};
inline constexpr MainCpuCommand MAIN_CMD_SELECT_DEVICE{0x01, 0x01};
inline constexpr MainCpuCommand MAIN_CMD_SET_RANGE{0x01, 0x02};
inline constexpr MainCpuCommand MAIN_CMD_COPY{0x02, 0x01};
inline constexpr MainCpuCommand MAIN_CMD_LOAD_DATA{0x03, 0x00};
inline constexpr MainCpuCommand MAIN_CMD_UNINSTALL{0x04, 0x00};
inline constexpr MainCpuCommand MAIN_CMD_INSTALL{0x04, 0x01};
inline constexpr MainCpuCommand MAIN_CMD_VERIFY{0x04, 0x02};
inline constexpr MainCpuCommand MAIN_CMD_PROGRESS_ACK{0x05, 0x7F};

inline constexpr std::size_t MAIN_GROUP_OFFSET = vx9kr::kCommandOffset;
inline constexpr std::size_t MAIN_COMMAND_OFFSET = vx9kr::kCommandOffset + 1;
inline constexpr std::size_t MAIN_ARGUMENTS_OFFSET = vx9kr::kPayloadOffset;

// A reply repeats the group; its command byte tells a final reply from a progress report.
inline constexpr std::uint8_t MAIN_REPLY_FINAL = vx9kr::kReplyBit;
inline constexpr std::uint8_t MAIN_REPLY_PROGRESS = 0x20;
// A final reply's byte 7: the request was carried out.
inline constexpr std::size_t MAIN_REPLY_STATUS_OFFSET = MAIN_ARGUMENTS_OFFSET;
inline constexpr std::uint8_t MAIN_STATUS_OK = 0x01;

// Hexadecimal digits of a 32-bit number (addresses, sizes) and of a 16-bit one (counts, sums).
inline constexpr int MAIN_DIGITS_32 = 8;
inline constexpr int MAIN_DIGITS_16 = 4;

// Set Range and Verify: an address and a size, and for Verify the region's sum after them. A
// progress report carries the address reached where these carry theirs.
inline constexpr std::size_t MAIN_ARG_ADDRESS = MAIN_ARGUMENTS_OFFSET;
inline constexpr std::size_t MAIN_ARG_SIZE = MAIN_ARG_ADDRESS + MAIN_DIGITS_32;
inline constexpr std::size_t MAIN_ARG_SUM = MAIN_ARG_SIZE + MAIN_DIGITS_32;
inline constexpr std::size_t MAIN_SET_RANGE_ARGUMENTS = 2 * MAIN_DIGITS_32;
inline constexpr std::size_t MAIN_VERIFY_ARGUMENTS = 2 * MAIN_DIGITS_32 + MAIN_DIGITS_16;

// Select Device: the selector, one raw byte.
inline constexpr std::size_t MAIN_ARG_SELECTOR = MAIN_ARGUMENTS_OFFSET;
inline constexpr std::size_t MAIN_SELECT_DEVICE_ARGUMENTS = 1;

// Load Data: the raw byte count, the address, then the packed bytes and the checksum.
inline constexpr std::size_t MAIN_ARG_LOAD_COUNT = MAIN_ARGUMENTS_OFFSET;
inline constexpr std::size_t MAIN_ARG_LOAD_ADDRESS = MAIN_ARG_LOAD_COUNT + MAIN_DIGITS_16;
inline constexpr std::size_t MAIN_ARG_LOAD_DATA = MAIN_ARG_LOAD_ADDRESS + MAIN_DIGITS_32;
inline constexpr std::size_t MAIN_LOAD_DATA_DIGITS = MAIN_DIGITS_16 + MAIN_DIGITS_32;

// A Load Data message carries at most this many raw bytes: 2341 packed, 2362 on the wire, inside
// the request buffer that Load Data reserves.
inline constexpr std::size_t MAIN_LOAD_DATA_MAX_RAW = 2048;
inline constexpr std::size_t MAIN_LOAD_DATA_REQUEST_SIZE = 4096;
static_assert(MAIN_ARG_LOAD_DATA + MAIN_LOAD_DATA_MAX_RAW + (MAIN_LOAD_DATA_MAX_RAW + 6) / 7 + 2 <=
              MAIN_LOAD_DATA_REQUEST_SIZE);
// The room for one reply: a longer one is cut to it.
inline constexpr std::size_t MAIN_REPLY_SIZE = 512;
