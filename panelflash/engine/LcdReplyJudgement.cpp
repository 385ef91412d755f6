#include "panelflash/engine/LcdReplyJudgement.h"

#include <algorithm>

#include "panelflash/engine/LcdCommands.h"
#include "platform/Format.h"

using vx9kr::Format;

namespace {

LcdReplyJudgement Said(int nResult, std::string strText) {
    return {nResult, std::move(strText), true, false, {}, false};
}

LcdReplyJudgement Logged(int nResult, std::string strLog) {
    return {nResult, {}, true, false, std::move(strLog), false};
}

}  // namespace

std::string LcdPayloadText(const std::uint8_t* pPayload, std::size_t nPayload) {
    const auto* end = std::find(pPayload, pPayload + nPayload, 0);
    return {reinterpret_cast<const char*>(pPayload), static_cast<std::size_t>(end - pPayload)};
}

LcdReplyJudgement JudgeLcdReply(std::uint16_t wReplyCode, const std::uint8_t* pPayload,
                                std::size_t nPayload) {
    const std::uint8_t nStatus = nPayload > 0 ? pPayload[0] : LCD_STATUS_REFUSED;
    const std::string strText = LcdPayloadText(pPayload, nPayload);
    const std::string strAfterStatus =
        nPayload > 0 ? LcdPayloadText(pPayload + 1, nPayload - 1) : "";
    const bool bRefused = nStatus == LCD_STATUS_REFUSED;
    // A command the device refused: its error text, quoting the device's own words.
    const auto failedOr = [&](const char* refusal, const char* success) {
        if (bRefused)
            return Said(LCD_RESULT_FAILED, Format(refusal, strAfterStatus.c_str()));
        return Said(LCD_RESULT_OK, success);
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
            judgement.bCopyOnlyDevice = strText.starts_with("1.0");
            return judgement;
        }
        case LCD_CMD_ERASE | LCD_REPLY_BIT:
            return failedOr("Erase error : %s.", "Erase OK.");
        case LCD_CMD_REMOVE_DIR | LCD_REPLY_BIT: {
            LcdReplyJudgement judgement =
                failedOr("Remove directory error : %s.", "Remove directory.");
            // The dots of the wait that follows go on the same log line.
            if (!bRefused)
                judgement.bLineBreak = false;
            return judgement;
        }
        case LCD_CMD_DELETE_RENAME | LCD_REPLY_BIT:
            return failedOr("Delete & rename  : %s.", "Delete & rename OK.");
        case LCD_CMD_FIND_AD | LCD_REPLY_BIT:
            return bRefused ? Said(LCD_RESULT_FAILED, "AD Firmware not found.")
                            : Said(LCD_RESULT_OK, "AD Firmware found.");
        case LCD_CMD_ERASE_AD | LCD_REPLY_BIT:
            // "eraae" as the loader has always said it: operators and their notes know the line.
            return bRefused ? Said(LCD_RESULT_FAILED, "AD eraae error.")
                            : Said(LCD_RESULT_OK, "AD erase start.");
        case LCD_CMD_SET_FILE_NAME | LCD_REPLY_BIT:
            return failedOr("Set file name error : %s.", "Set file name OK.");
        case LCD_CMD_DOWNLOAD | LCD_REPLY_BIT:
            if (nStatus == LCD_STATUS_AGAIN) {
                LcdReplyJudgement judgement = Said(LCD_RESULT_OK, "");
                judgement.bResend = true;
                return judgement;
            }
            return failedOr("Download error : %s.", "");
        case LCD_CMD_CHECKSUM | LCD_REPLY_BIT:
            return failedOr("CheckSum error : %s.", "CheckSum OK.");
        case LCD_CMD_STATUS | LCD_REPLY_BIT:
            if (bRefused)
                return failedOr("Status error : %s.", "");
            if (nStatus == LCD_STATUS_DONE)
                return Logged(LCD_RESULT_OK, "OK.\n");
            if (nStatus == LCD_STATUS_AGAIN)
                return Logged(LCD_RESULT_BUSY, ".");
            return Said(LCD_RESULT_OK, "");
        case LCD_CMD_AD_ERASE_STATUS | LCD_REPLY_BIT:
            if (nStatus < LCD_AD_ERASE_COMPLETE)
                return Said(LCD_RESULT_BUSY, "");
            return Logged(LCD_RESULT_OK, "OK.\n");
        default:
            return Said(LCD_RESULT_OK,
                        Format("Unknown reply %04X.", static_cast<unsigned>(wReplyCode)));
    }
}
