#pragma once

#include <cstddef>
#include <cstdint>

#include "coreflash/engine/LoadReporter.h"
#include "coreflash/engine/MainCpuCommands.h"
#include "coreflash/engine/MainCpuLink.h"

// The Main CPU's SysEx requests (MainCpuCommands.h): the device's frame header, group, command,
// arguments, a checksum for Load Data only, F7. Numbers travel as upper-case hexadecimal digits,
// raw bytes packed 8-to-7. Each exchange is one request and its reply, judged by the reply's bytes
// 5 to 7; there are no retries.
class CMainCpuProtocol {
  public:
    static constexpr std::size_t REQUEST_SIZE = 256;
    static constexpr int REPLY_TIMEOUT_MS = 5000;
    static constexpr std::size_t MODEL_NAME_SIZE = 16;

    CMainCpuProtocol(CMainCpuLink& link, CLoadReporter& reporter);

    // Fills szName (16 bytes) with the model name, at most 15 characters, and a NUL. A longer
    // name is cut to its room and bCutShort says so: what is left of it names another model.
    bool GetModelName(char* szName, bool& bCutShort);
    bool SelectDevice(std::uint8_t nSelector);
    // Set Range, then the operation (Copy, Uninstall or Install), with a Progress Acknowledge for
    // each progress report.
    bool RunOperation(MainCpuCommand operation, std::uint32_t nStart, std::uint32_t nSize,
                      std::uint32_t nBlockSize);
    // Load Data messages of up to 2048 raw bytes each.
    bool LoadData(std::uint32_t nAddress, const std::uint8_t* pData, std::size_t nCount);
    bool Verify(std::uint32_t nAddress, std::uint32_t nSize, std::uint16_t wSum);

    // "0".."9", "A".."F" for 0..15.
    static char NibbleToHex(unsigned nNibble);
    // Writes `value` as `digits` hexadecimal digits, most significant first.
    static void PutHex(std::uint8_t* pDest, std::uint32_t value, int digits);
    // Reads at most 8 characters; the first that is not "0".."9" or "A".."F" (a lower-case letter
    // too) ends the number.
    static std::uint32_t HexToValue(const std::uint8_t* pText, std::size_t nAvailable);
    // Completes a request whose bytes 5 onward hold group, command and nArguments argument bytes:
    // writes the frame's header, the checksum when asked for, and F7. Returns its length,
    // 8 + nArguments, or 9 + nArguments with a checksum.
    static std::size_t BuildMessage(std::uint8_t* pMessage, std::size_t nArguments, bool bChecksum);

  private:
    // Sends the request and waits for its reply in m_abReply; false when none came in time.
    bool Ask(std::uint8_t* pRequest, std::size_t nLength);
    // The reply is the final one to this request, with status 01 when bRequireOk.
    bool IsFinalReply(MainCpuCommand request, bool bRequireOk) const;
    bool SetRange(std::uint32_t nStart, std::uint32_t nSize);

    CMainCpuLink& m_link;
    CLoadReporter& m_reporter;
    std::uint8_t m_abReply[MAIN_REPLY_SIZE] = {};
};
