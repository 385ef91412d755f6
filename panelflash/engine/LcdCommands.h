#pragma once

#include <cstddef>
#include <cstdint>

#include "protocol/SysExFrame.h"

// The LCD CPU's SysEx command codes. Byte 5 of a request carries the high byte, byte 6 the low one;
// the device answers with 40 OR-ed into the low byte.
enum : std::uint16_t {
    LCD_CMD_ENTER_UPDATE = 0x0000,
    LCD_CMD_EXIT_UPDATE = 0x0001,
    LCD_CMD_MODEL_NAME = 0x0002,
    LCD_CMD_VERSION = 0x0003,
    LCD_CMD_ERASE = 0x0004,
    LCD_CMD_REMOVE_DIR = 0x0005,
    LCD_CMD_DELETE_RENAME = 0x0006,
    LCD_CMD_FIND_AD = 0x000A,
    LCD_CMD_ERASE_AD = 0x000B,
    LCD_CMD_SET_FILE_NAME = 0x0103,
    LCD_CMD_DOWNLOAD = 0x0300,
    LCD_CMD_CHECKSUM = 0x0402,
    LCD_CMD_STATUS = 0x0901,
    LCD_CMD_AD_ERASE_STATUS = 0x0902,
};

inline constexpr std::size_t LCD_CMD_HIGH_OFFSET = vx9kr::kCommandOffset;
inline constexpr std::size_t LCD_CMD_LOW_OFFSET = vx9kr::kCommandOffset + 1;
inline constexpr std::uint8_t LCD_REPLY_BIT = vx9kr::kReplyBit;

// The first byte of most reply payloads. A download reply that asks for the block again, and a
// status reply of a device still busy writing, both say LCD_STATUS_AGAIN.
inline constexpr std::uint8_t LCD_STATUS_REFUSED = 0x00;
inline constexpr std::uint8_t LCD_STATUS_DONE = 0x01;
inline constexpr std::uint8_t LCD_STATUS_AGAIN = 0x02;
// The AD erase status reply's first byte is the erase's progress in percent.
inline constexpr std::uint8_t LCD_AD_ERASE_COMPLETE = 100;

// How many characters a format of fixed-width hexadecimal fields ("%04X%08X") prints: the sum
// of the widths, so that a format and the length the protocol gives it are checked against each
// other when the program is built.
constexpr std::size_t LcdHexFormatLength(const char* pszFormat) {
    std::size_t nLength = 0;
    for (const char* p = pszFormat; *p; ++p) {
        if (*p != '%') {
            ++nLength;
            continue;
        }
        std::size_t nWidth = 0;
        for (++p; *p >= '0' && *p <= '9'; ++p)
            nWidth = nWidth * 10 + static_cast<std::size_t>(*p - '0');
        nLength += nWidth;
    }
    return nLength;
}

// A download request's payload: the block's raw byte count and its offset in the file, the packed
// block, and the block's checksum. Blocks are LCD_BLOCK_SIZE raw bytes, the last of a file fewer.
inline constexpr std::size_t LCD_BLOCK_SIZE = 3500;
inline constexpr char LCD_BLOCK_HEADER_FORMAT[] = "%04X%08X";
inline constexpr std::size_t LCD_BLOCK_HEADER_LENGTH = 12;
static_assert(LcdHexFormatLength(LCD_BLOCK_HEADER_FORMAT) == LCD_BLOCK_HEADER_LENGTH);
static_assert(LCD_BLOCK_SIZE <= 0xFFFF, "the block length travels as four hexadecimal digits");
inline constexpr std::size_t LCD_DOWNLOAD_OVERHEAD =
    vx9kr::kFrameOverhead + LCD_BLOCK_HEADER_LENGTH + 1;
// Every request is built in one buffer of this size; the largest, a whole block packed 8-to-7,
// fits in it.
inline constexpr std::size_t LCD_MESSAGE_SIZE = 4096;
static_assert(LCD_BLOCK_SIZE + (LCD_BLOCK_SIZE + 6) / 7 + LCD_DOWNLOAD_OVERHEAD <=
              LCD_MESSAGE_SIZE);

// A checksum request's payload: 0, the file's size and its 16-bit sum.
inline constexpr char LCD_CHECKSUM_FORMAT[] = "%08X%08X%04X";
inline constexpr std::size_t LCD_CHECKSUM_LENGTH = 20;
static_assert(LcdHexFormatLength(LCD_CHECKSUM_FORMAT) == LCD_CHECKSUM_LENGTH);

// What an exchange returns.
enum : int {
    LCD_RESULT_OK = 0,
    LCD_RESULT_FAILED = 1,
    LCD_RESULT_BUSY = 3,
};

// The run mode: how the device's file store is prepared and finished.
enum : std::int16_t {
    EXEMODE_REMOVEDIR = 0,
    EXEMODE_ERASE = 1,
    EXEMODE_COPYONLY = 2,
};

// The request that takes the LCD CPU into its update mode carries this access string.
inline constexpr char LCD_ACCESS_STRING[] = "VOLK#TRM%GAZEBO?";

// Every exchange of a run waits this long for its reply.
inline constexpr int LCD_REPLY_TIMEOUT_MS = 20000;

// Animation clips of the run: a sheet flying from the computer to the device while copying, and
// from the device to its display while the device works. The run shows a clip one picture at a
// time, each a step of the sheet's flight.
inline constexpr int LCD_CLIP_COPYING = 130;
inline constexpr int LCD_CLIP_WAITING = 132;
inline constexpr int LCD_CLIP_PICTURES = 17;

// The update's file of id 4 is the AD firmware. One that begins with the letters of
// LCD_AD_FOREIGN_MODEL, in any case, is sent with its first bytes rewritten to LCD_AD_MODEL, the
// name the device takes.
inline constexpr int LCD_AD_FIRMWARE_ID = 4;
inline constexpr char LCD_AD_FOREIGN_MODEL[] = "TB3K";
inline constexpr char LCD_AD_MODEL[] = "VX9KR";

// In EXEMODE_REMOVEDIR files 1 to 4 go to the device under staged names, which differ from their
// own in one character, and delete & rename swaps them in at the end.
inline constexpr std::size_t LCD_STAGED_NAME_INDEX = 2;
inline constexpr char LCD_STAGED_NAME_MARK = '5';
