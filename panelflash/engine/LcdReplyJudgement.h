#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What a matched reply of the LCD CPU means, worked out from its code and payload alone: the
// judgement only reports what it saw and changes nothing, so that it can be tried on any bytes by
// itself; the exchange carries it out.
struct LcdReplyJudgement {
    int nResult;                 // LCD_RESULT_OK, LCD_RESULT_FAILED or LCD_RESULT_BUSY
    std::string strText;         // for the status line; empty when it stays as it is
    bool bLineBreak;             // whether the log's line ends after the text
    bool bResend;                // the same request goes out again in a new pass
    std::string strLog;          // appended to the log before the text is shown; may be empty
    bool bCopyOnlyDevice;        // the device reports a version beginning "1.0"
    std::string strDeviceWords;  // after a refusal, the device's own words
};

LcdReplyJudgement JudgeLcdReply(std::uint16_t wReplyCode, const std::uint8_t* pPayload,
                                std::size_t nPayload);

// The payload read as text ends at its first zero byte.
std::string LcdPayloadText(const std::uint8_t* pPayload, std::size_t nPayload);
