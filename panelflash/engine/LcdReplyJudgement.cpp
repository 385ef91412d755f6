/*
 * Reads one device reply, by its reply code and payload, into a judgement. The judgement holds the
 * result, the status line's text or a log text, and flags for the caller. The payload's first byte
 * is the status. On a refusal, the text after that byte is the device's own words, which go both
 * into the failure text and into strDeviceWords.
 */
#include "panelflash/engine/LcdReplyJudgement.h"

#include <algorithm>

#include "panelflash/engine/LcdCommands.h"
#include "panelflash/engine/LcdOutcome.h"
#include "platform/Format.h"

using vx9kr::Format;

namespace {

LcdReplyJudgement Said(int nResult, std::string strText) {
    return {nResult, std::move(strText), true, false, {}, false, {}};
}

LcdReplyJudgement Logged(int nResult, std::string strLog) {
    return {nResult, {}, true, false, std::move(strLog), false, {}};
}

}  // namespace

// Stops at the first zero byte or at nPayload, whichever comes first, so a payload with no
// terminator is still read within its length; 'V','1',0,'x' gives "V1".
std::string LcdPayloadText(const std::uint8_t* pPayload, std::size_t nPayload) {
    const auto* end = std::find(pPayload, pPayload + nPayload, 0);
    return {reinterpret_cast<const char*>(pPayload), static_cast<std::size_t>(end - pPayload)};
}

LcdReplyJudgement JudgeLcdReply(std::uint16_t wReplyCode, const std::uint8_t* pPayload,
                                std::size_t nPayload) {
    // An empty payload counts as a refusal, so a command that can be refused fails on an empty
    // reply. strText reads from the first byte, status included; only the model name and version
    // use it.
    const std::uint8_t nStatus = nPayload > 0 ? pPayload[0] : LCD_STATUS_REFUSED;
    const std::string strText = LcdPayloadText(pPayload, nPayload);
    const std::string strAfterStatus =
        nPayload > 0 ? LcdPayloadText(pPayload + 1, nPayload - 1) : "";
    const bool bRefused = nStatus == LCD_STATUS_REFUSED;
    // A command the device refused: the step's failure, quoting the device's own words.
    const auto failedOr = [&](LcdStep step, const char* success) {
        if (!bRefused)
            return Said(LCD_RESULT_OK, success);
        LcdReplyJudgement judgement =
            Said(LCD_RESULT_FAILED, LcdOutcomeText({step, LCD_LINK_OK, strAfterStatus}));
        judgement.strDeviceWords = strAfterStatus;
        return judgement;
    };

    switch (wReplyCode) {
        case LCD_CMD_ENTER_UPDATE | LCD_REPLY_BIT:
            return Said(LCD_RESULT_OK, "Update mode ready.");
        case LCD_CMD_EXIT_UPDATE | LCD_REPLY_BIT:
            return Said(LCD_RESULT_OK, "Update mode exit.");
        case LCD_CMD_MODEL_NAME | LCD_REPLY_BIT:
            return Said(LCD_RESULT_OK, Format("Model name is '%s'.", strText.c_str()));
        case LCD_CMD_VERSION | LCD_REPLY_BIT: {
            LcdReplyJudgement judgement =
                Said(LCD_RESULT_OK, Format("Version number is '%s'.", strText.c_str()));
            // A version such as "1.05" marks the device as copy-only.
            judgement.bCopyOnlyDevice = strText.starts_with("1.0");
            return judgement;
        }
        case LCD_CMD_ERASE | LCD_REPLY_BIT:
            return failedOr(LCD_FAILED_ERASE, "Erase OK.");
        case LCD_CMD_REMOVE_DIR | LCD_REPLY_BIT: {
            LcdReplyJudgement judgement = failedOr(LCD_FAILED_REMOVE_DIR, "Remove directory.");
            // The dots of the wait that follows go on the same log line.
            if (!bRefused)
                judgement.bLineBreak = false;
            return judgement;
        }
        case LCD_CMD_DELETE_RENAME | LCD_REPLY_BIT:
            return failedOr(LCD_FAILED_DELETE_RENAME, "Delete & rename OK.");
        case LCD_CMD_FIND_AD | LCD_REPLY_BIT:
            return failedOr(LCD_FAILED_FIND_AD, "AD Firmware found.");
        case LCD_CMD_ERASE_AD | LCD_REPLY_BIT:
            return failedOr(LCD_FAILED_ERASE_AD, "AD erase start.");
        case LCD_CMD_SET_FILE_NAME | LCD_REPLY_BIT:
            return failedOr(LCD_FAILED_SET_FILE_NAME, "Set file name OK.");
        case LCD_CMD_DOWNLOAD | LCD_REPLY_BIT:
            // A download reply with the again status asks for the same block to be sent again. It
            // is tested before the refusal check and says nothing.
            if (nStatus == LCD_STATUS_AGAIN) {
                LcdReplyJudgement judgement = Said(LCD_RESULT_OK, "");
                judgement.bResend = true;
                return judgement;
            }
            return failedOr(LCD_FAILED_DOWNLOAD, "");
        case LCD_CMD_CHECKSUM | LCD_REPLY_BIT:
            return failedOr(LCD_FAILED_CHECKSUM, "CheckSum OK.");
        case LCD_CMD_STATUS | LCD_REPLY_BIT:
            // A refusal fails the step, done ends the dotted log line with "OK.", and again gives
            // a busy result and one more dot. Any other status is OK and says nothing.
            if (bRefused)
                return failedOr(LCD_FAILED_STATUS, "");
            if (nStatus == LCD_STATUS_DONE)
                return Logged(LCD_RESULT_OK, "OK.\n");
            if (nStatus == LCD_STATUS_AGAIN)
                return Logged(LCD_RESULT_BUSY, ".");
            return Said(LCD_RESULT_OK, "");
        case LCD_CMD_AD_ERASE_STATUS | LCD_REPLY_BIT:
            if (nStatus < LCD_AD_ERASE_COMPLETE)
                return Said(LCD_RESULT_BUSY, "");
            return Logged(LCD_RESULT_OK, "OK.\n");
        // Code 0x1234 gives "Unknown reply 1234.". Its result is OK, so an unknown reply never
        // fails a run.
        default:
            return Said(LCD_RESULT_OK,
                        Format("Unknown reply %04X.", static_cast<unsigned>(wReplyCode)));
    }
}
