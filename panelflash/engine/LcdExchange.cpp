#include <algorithm>
#include <cstring>

#include "panelflash/engine/LcdReplyJudgement.h"
#include "panelflash/engine/LcdUpdater.h"
#include "protocol/SysExFrame.h"

using vx9kr::kSysExEnd;

CLcdUpdater::CLcdUpdater(CLcdMidiLink& link, CLcdRunReport& report, vx9kr::Clock& clock)
    : m_link(link), m_report(report), m_clock(clock) {
    // The header every request begins with; it never changes.
    std::copy(vx9kr::kFrameHeader.begin(), vx9kr::kFrameHeader.end(), m_abMessage.begin());
}

int CLcdUpdater::Exchange(std::uint16_t wCommand, std::size_t nLength, int nTimeoutMs) {
    m_abMessage[LCD_CMD_HIGH_OFFSET] = static_cast<std::uint8_t>(wCommand >> 8);
    m_abMessage[LCD_CMD_LOW_OFFSET] = static_cast<std::uint8_t>(wCommand & 0xFF);
    std::array<std::uint8_t, MESSAGE_SIZE> abReply{};

    for (;;) {
        const std::int64_t nPassStart = m_clock.NowMs();
        m_link.FlushReplies();
        int nError = m_link.SendSysEx(m_abMessage.data(), nLength);
        std::size_t nReply = 0;
        bool bMatched = false;
        while (nError == LCD_LINK_OK) {
            nReply = abReply.size();
            nError = m_link.WaitReply(abReply.data(), &nReply, nTimeoutMs);
            if (nError != LCD_LINK_OK)
                break;
            // Header and high byte as sent, the low byte with the reply bit. Anything else, a
            // message too short to be a reply among them, counts against the pass's time limit:
            // a device that keeps chattering must not keep the run waiting.
            bMatched =
                nReply >= vx9kr::kFrameOverhead &&
                std::equal(abReply.begin(), abReply.begin() + LCD_CMD_LOW_OFFSET,
                           m_abMessage.begin()) &&
                abReply[LCD_CMD_LOW_OFFSET] == (m_abMessage[LCD_CMD_LOW_OFFSET] | LCD_REPLY_BIT);
            if (bMatched)
                break;
            if (nPassStart + nTimeoutMs < m_clock.NowMs())
                nError = LCD_LINK_TIMEOUT;
        }
        if (!bMatched) {
            m_lastFailure = {nError, {}};
            m_report.ReportStatus(LcdLinkErrorText(nError), true, STATUS_ERROR);
            return LCD_RESULT_FAILED;
        }

        // The payload runs from byte 7 to the reply's first F7.
        const auto* pEnd =
            std::find(abReply.begin() + PAYLOAD_OFFSET, abReply.begin() + nReply, kSysExEnd);
        const bool bHasEnd = pEnd != abReply.begin() + nReply;
        const std::size_t nPayload = bHasEnd ? pEnd - (abReply.begin() + PAYLOAD_OFFSET) : 0;
        const std::size_t nEndOffset = bHasEnd ? pEnd - abReply.begin() : PAYLOAD_OFFSET;
        const std::uint8_t* pPayload = abReply.data() + PAYLOAD_OFFSET;
        const std::uint16_t wReplyCode = static_cast<std::uint16_t>(
            abReply[LCD_CMD_HIGH_OFFSET] << 8 | abReply[LCD_CMD_LOW_OFFSET]);

        const LcdReplyJudgement judgement = JudgeLcdReply(wReplyCode, pPayload, nPayload);
        if (!judgement.strLog.empty())
            m_report.AppendLog(judgement.strLog);
        if (judgement.bCopyOnlyDevice)
            m_runMode.OverruleForCopyOnlyDevice();
        if (judgement.bResend)
            continue;

        // The payload goes back into the message buffer as text, with its terminator, and the F7
        // where the reply had it.
        const std::string strPayload = LcdPayloadText(pPayload, nPayload);
        std::copy(strPayload.begin(), strPayload.end(), m_abMessage.begin() + PAYLOAD_OFFSET);
        m_abMessage[PAYLOAD_OFFSET + strPayload.size()] = 0;
        m_abMessage[nEndOffset] = kSysExEnd;

        if (judgement.nResult == LCD_RESULT_FAILED)
            m_lastFailure = {LCD_LINK_OK, judgement.strDeviceWords};
        if (!judgement.strText.empty()) {
            m_report.ReportStatus(
                judgement.strText, judgement.bLineBreak,
                judgement.nResult == LCD_RESULT_FAILED ? STATUS_ERROR : STATUS_NORMAL);
        }
        return judgement.nResult;
    }
}

std::size_t CLcdUpdater::PutTextPayload(const std::string& text) {
    // Never past the message buffer, whatever the text: the longest text that fits is sent.
    const std::size_t n = std::min(text.size(), MESSAGE_SIZE - PAYLOAD_OFFSET - 1);
    std::copy_n(text.begin(), n, m_abMessage.begin() + PAYLOAD_OFFSET);
    m_abMessage[PAYLOAD_OFFSET + n] = kSysExEnd;
    return n + vx9kr::kFrameOverhead;
}

int CLcdUpdater::ExchangeEmpty(std::uint16_t wCommand) {
    return Exchange(wCommand, PutTextPayload({}), LCD_REPLY_TIMEOUT_MS);
}
