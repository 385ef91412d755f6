#pragma once

#include <string>
#include <utility>

#include "panelflash/engine/LcdMidiLink.h"

// The steps of the LCD runs that can fail, in the order the runs take them: the update run from
// LCD_FAILED_FIND_FILES to LCD_FAILED_EXIT_UPDATE, the AD erase from LCD_FAILED_FIND_AD on.
enum LcdStep : int {
    LCD_COMPLETE = 0,
    LCD_FAILED_FIND_FILES,
    LCD_FAILED_OPEN_FILE,
    LCD_FAILED_FILE_CHECK,
    LCD_FAILED_ENTER_UPDATE,
    LCD_FAILED_MODEL_NAME,
    LCD_FAILED_VERSION,
    LCD_FAILED_REMOVE_DIR,
    LCD_FAILED_ERASE,
    LCD_FAILED_STATUS,
    LCD_FAILED_SET_FILE_NAME,
    LCD_FAILED_DOWNLOAD,
    LCD_FAILED_CHECKSUM,
    LCD_FAILED_DELETE_RENAME,
    LCD_FAILED_EXIT_UPDATE,
    LCD_FAILED_FIND_AD,
    LCD_FAILED_ERASE_AD,
    LCD_FAILED_AD_ERASE_STATUS,
    LCD_FAILED_INTERNAL,
};

// How an LCD run ended: complete, or the first step that failed and what made it fail. The status
// line has told the operator the same in LcdOutcomeText's words.
struct LcdOutcome {
    LcdOutcome() = default;
    LcdOutcome(LcdStep step, int nLinkError = LCD_LINK_OK, std::string strDetail = {})
        : step(step), nLinkError(nLinkError), strDetail(std::move(strDetail)) {}

    LcdStep step = LCD_COMPLETE;
    // The link's error when the step's exchange got no reply; LCD_LINK_OK when the device refused
    // or the step failed on the computer's side.
    int nLinkError = LCD_LINK_OK;
    // The device's words after a refusal, the name of a file that could not be read, why a file
    // failed its check against SHA256SUMS, or what stopped the run from inside; empty when there
    // are none.
    std::string strDetail;

    bool Succeeded() const { return step == LCD_COMPLETE; }
    // The run's result as the window's message carries it: LCD_RESULT_OK or LCD_RESULT_FAILED.
    int Result() const;

    friend bool operator==(const LcdOutcome&, const LcdOutcome&) = default;
};

// What the status line says about an outcome: "Complete!" for a success, else the failed step's
// own text ("MIDI error %d." for a step without a reply).
std::string LcdOutcomeText(const LcdOutcome& outcome);

// What the status line says when an exchange got no reply: "MIDI error %d." with the link's error.
std::string LcdLinkErrorText(int nLinkError);
