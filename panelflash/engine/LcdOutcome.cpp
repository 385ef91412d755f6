#include "panelflash/engine/LcdOutcome.h"

#include "panelflash/engine/LcdCommands.h"
#include "platform/Format.h"

using vx9kr::Format;

int LcdOutcome::Result() const {
    return Succeeded() ? LCD_RESULT_OK : LCD_RESULT_FAILED;
}

std::string LcdLinkErrorText(int nLinkError) {
    return Format("MIDI error %d.", nLinkError);
}

std::string LcdOutcomeText(const LcdOutcome& outcome) {
    if (outcome.nLinkError != LCD_LINK_OK)
        return LcdLinkErrorText(outcome.nLinkError);
    const char* pszDetail = outcome.strDetail.c_str();
    switch (outcome.step) {
        case LCD_COMPLETE:
            return "Complete!";
        case LCD_FAILED_FIND_FILES:
            return "Update file not found.";
        case LCD_FAILED_OPEN_FILE:
            return Format("'%s' file open error.", pszDetail);
        case LCD_FAILED_FILE_CHECK:
            return outcome.strDetail;
        case LCD_FAILED_REMOVE_DIR:
            return Format("Remove directory error : %s.", pszDetail);
        case LCD_FAILED_ERASE:
            return Format("Erase error : %s.", pszDetail);
        case LCD_FAILED_STATUS:
            return Format("Status error : %s.", pszDetail);
        case LCD_FAILED_SET_FILE_NAME:
            return Format("Set file name error : %s.", pszDetail);
        case LCD_FAILED_DOWNLOAD:
            return Format("Download error : %s.", pszDetail);
        case LCD_FAILED_CHECKSUM:
            return Format("CheckSum error : %s.", pszDetail);
        case LCD_FAILED_DELETE_RENAME:
            return Format("Delete & rename  : %s.", pszDetail);
        case LCD_FAILED_FIND_AD:
            return "AD Firmware not found.";
        case LCD_FAILED_ERASE_AD:
            // "eraae" is the text operators know from the status line and quote in their notes;
            // a corrected word would be a message they have never seen.
            return "AD eraae error.";
        case LCD_FAILED_INTERNAL:
            return "Run stopped by an internal error.";
        case LCD_FAILED_ENTER_UPDATE:
        case LCD_FAILED_MODEL_NAME:
        case LCD_FAILED_VERSION:
        case LCD_FAILED_EXIT_UPDATE:
        case LCD_FAILED_AD_ERASE_STATUS:
            // The device takes these requests whatever their reply says: they fail only on the
            // link, with its error above.
            break;
    }
    return LcdLinkErrorText(outcome.nLinkError);
}
