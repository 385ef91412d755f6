/*
 * Holds the exchanges' plain helpers: hexadecimal encoding and decoding of numbers, and framing a
 * request with its header, an optional checksum and F7.
 */
#include "coreflash/engine/MainCpuProtocol.h"

#include <algorithm>

#include "protocol/SysExFrame.h"
#include "protocol/SysExPacking.h"

char CMainCpuProtocol::NibbleToHex(unsigned nNibble) {
    // Masking keeps any value in range: 0x1F gives "F".
    return "0123456789ABCDEF"[nNibble & 0x0F];
}

void CMainCpuProtocol::PutHex(std::uint8_t* pDest, std::uint32_t value, int digits) {
    // Fills from the last digit back: 0x1A2B in 8 digits becomes "00001A2B". Bits above the digit
    // count are dropped, so 0x12345 in 4 digits becomes "2345".
    for (int i = digits - 1; i >= 0; --i) {
        pDest[i] = static_cast<std::uint8_t>(NibbleToHex(value & 0x0F));
        value >>= 4;
    }
}

std::uint32_t CMainCpuProtocol::HexToValue(const std::uint8_t* pText, std::size_t nAvailable) {
    std::uint32_t value = 0;
    // "0800" followed by F7 reads as 0x800: the F7 ends the number before the 8-character limit.
    for (std::size_t i = 0; i < 8 && i < nAvailable; ++i) {
        const std::uint8_t c = pText[i];
        if (c >= '0' && c <= '9') {
            value = value * 16 + (c - '0');
        } else if (c >= 'A' && c <= 'F') {
            value = value * 16 + (c - 'A' + 10);
        } else {
            break;
        }
    }
    return value;
}

std::size_t CMainCpuProtocol::BuildMessage(std::uint8_t* pMessage, std::size_t nArguments,
                                           bool bChecksum) {
    std::copy(vx9kr::kFrameHeader.begin(), vx9kr::kFrameHeader.end(), pMessage);
    std::size_t nEnd = MAIN_ARGUMENTS_OFFSET + nArguments;
    if (bChecksum) {
        // The checksum covers only the argument bytes, not the header, group or command.
        pMessage[nEnd] = vx9kr::SevenBitChecksum(pMessage + MAIN_ARGUMENTS_OFFSET, nArguments);
        ++nEnd;
    }
    pMessage[nEnd] = vx9kr::kSysExEnd;
    return nEnd + 1;
}
