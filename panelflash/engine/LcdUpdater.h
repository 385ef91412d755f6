#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "panelflash/engine/LcdCommands.h"
#include "panelflash/engine/LcdFileSet.h"
#include "panelflash/engine/LcdMidiLink.h"
#include "panelflash/engine/LcdOutcome.h"
#include "panelflash/engine/LcdRunMode.h"
#include "panelflash/engine/LcdRunReport.h"
#include "platform/Clock.h"
#include "platform/Sha256.h"

// Talks to the LCD CPU: one request and its reply at a time (Exchange), and the two runs made of
// them, the firmware update (RunUpdate) and the AD firmware erase (RunAdErase). One updater lives
// as long as its front end; only one run's worker uses it at a time.
class CLcdUpdater {
  public:
    static constexpr std::size_t MESSAGE_SIZE = LCD_MESSAGE_SIZE;
    static constexpr std::size_t PAYLOAD_OFFSET = vx9kr::kPayloadOffset;
    using Message = std::array<std::uint8_t, MESSAGE_SIZE>;

    CLcdUpdater(CLcdMidiLink& link, CLcdRunReport& report, vx9kr::Clock& clock);

    // Sends bytes 0 to nLength - 1 of the message buffer as the command wCommand (the caller has
    // written the payload and the F7 from byte 7 on) and waits for the matching reply. Returns
    // LCD_RESULT_OK, LCD_RESULT_FAILED or LCD_RESULT_BUSY; the reply's payload is then in the
    // message buffer from byte 7 on. A version reply that begins "1.0" overrules the run mode.
    int Exchange(std::uint16_t wCommand, std::size_t nLength, int nTimeoutMs);

    // The worker bodies. RunUpdate copies the five update files of strFolder into the device
    // (strFolder gets a trailing separator); RunAdErase erases the device's AD firmware. Both end
    // with PostRunFinished, and return the outcome it carries.
    LcdOutcome RunUpdate(std::string& strFolder);
    LcdOutcome RunAdErase();

    // The buffer every request is built in and every reply's payload comes back to; its first
    // five bytes are the frame's header and stay.
    Message& MessageBuffer() { return m_abMessage; }
    const Message& MessageBuffer() const { return m_abMessage; }
    CLcdRunMode& RunMode() { return m_runMode; }
    const CLcdRunMode& RunMode() const { return m_runMode; }

    // Takes room for nSize bytes in the run's file buffer, once the files have passed their checks;
    // throws std::bad_alloc when memory cannot hold them. Tests put a machine short of memory in
    // its place, or a file changed after its check.
    std::function<void(std::vector<std::uint8_t>&, std::size_t)> m_reserveFileBuffer =
        [](std::vector<std::uint8_t>& buffer, std::size_t nSize) { buffer.reserve(nSize); };

  private:
    // The digest each file had when a SHA256SUMS vouched for it, by id; none where no list covers
    // the set.
    using CheckedDigests = std::array<std::optional<vx9kr::Sha256Digest>, CLcdFileSet::FILE_COUNT>;

    // Why the last exchange failed, for the outcome of the step that made it.
    struct ExchangeFailure {
        int nLinkError = LCD_LINK_OK;
        std::string strDeviceWords;
    };

    // Writes text at byte 7 with F7 behind it; returns the request's length.
    std::size_t PutTextPayload(const std::string& text);
    // A request without payload, F7 at byte 7, with the usual time limit.
    int ExchangeEmpty(std::uint16_t wCommand);
    int WaitUntilIdle();
    // The outcome of `step` after an exchange result r: success while r is LCD_RESULT_OK, else
    // the step's failure with what the exchange saw.
    LcdOutcome StepOutcome(LcdStep step, int r) const;
    // Posts the run's last word and hands it back.
    LcdOutcome Finish(LcdOutcome outcome);
    // Before anything is sent: every file opens, fits the protocol's 32-bit sizes with the set's
    // total, and memory holds the largest, for which `buffer` is then reserved; where a SHA256SUMS
    // covers the folder, it lists every file with the digest the file has, kept in `digests`. On a
    // refusal the failure is reported and returned.
    LcdOutcome CheckFiles(const CLcdFileSet& fileSet, std::vector<std::uint8_t>& buffer,
                          CheckedDigests& digests);
    // Reads the file whole and sends it; bytes that no longer have the digest checked (a file
    // changed since) are refused before its first block.
    LcdOutcome SendFile(int nId, const std::string& strPath,
                        const std::optional<vx9kr::Sha256Digest>& checked,
                        std::vector<std::uint8_t>& data, std::uint64_t nTotalSize,
                        std::uint64_t& nBytesSent, int& nLastPercent);
    int SendBlocks(const std::string& strName, const std::uint8_t* pData, std::size_t nSize,
                   std::uint64_t nTotalSize, std::uint64_t& nBytesSent, int& nLastPercent,
                   int& nPicture);

    Message m_abMessage{};
    CLcdRunMode m_runMode;
    ExchangeFailure m_lastFailure;
    CLcdMidiLink& m_link;
    CLcdRunReport& m_report;
    vx9kr::Clock& m_clock;
};
