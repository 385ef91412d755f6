/*
 * Turns an LCD run's outcome into one trace line: a failed step is named from the fixed table
 * rather than by its number, the link's error is added only when there is one, and
 * LcdOutcomeText's status-line words follow after a colon.
 */
#include "panelflash/engine/LcdOutcomeTrace.h"

#include <utility>

namespace {

// Names that stay when steps are added or reordered, unlike the steps' numbers.
constexpr std::pair<LcdStep, const char*> kStepNames[] = {
    {LCD_FAILED_FIND_FILES, "find files"},
    {LCD_FAILED_OPEN_FILE, "open file"},
    {LCD_FAILED_FILE_CHECK, "file check"},
    {LCD_FAILED_ENTER_UPDATE, "enter update mode"},
    {LCD_FAILED_MODEL_NAME, "model name"},
    {LCD_FAILED_VERSION, "version"},
    {LCD_FAILED_REMOVE_DIR, "remove directory"},
    {LCD_FAILED_ERASE, "erase"},
    {LCD_FAILED_STATUS, "status"},
    {LCD_FAILED_SET_FILE_NAME, "set file name"},
    {LCD_FAILED_DOWNLOAD, "download"},
    {LCD_FAILED_CHECKSUM, "checksum"},
    {LCD_FAILED_DELETE_RENAME, "delete and rename"},
    {LCD_FAILED_EXIT_UPDATE, "exit update mode"},
    {LCD_FAILED_FIND_AD, "find AD firmware"},
    {LCD_FAILED_ERASE_AD, "erase AD firmware"},
    {LCD_FAILED_AD_ERASE_STATUS, "AD erase status"},
    {LCD_FAILED_INTERNAL, "internal error"},
};

}  // namespace

// Linear search; LCD_COMPLETE is not in the table and would come out as "step 0", but a success
// never reaches here.
std::string LcdStepTraceName(LcdStep step) {
    for (const auto& [named, name] : kStepNames) {
        if (named == step)
            return name;
    }
    return "step " + std::to_string(static_cast<int>(step));
}

std::string LcdOutcomeTraceText(const LcdOutcome& outcome) {
    if (outcome.Succeeded())
        return "outcome: success: " + LcdOutcomeText(outcome);
    // A model-name exchange that timed out gives "outcome: failed at model name, link error 10:
    // MIDI error 10.".
    std::string text = "outcome: failed at " + LcdStepTraceName(outcome.step);
    if (outcome.nLinkError != LCD_LINK_OK)
        text += ", link error " + std::to_string(outcome.nLinkError);
    return text + ": " + LcdOutcomeText(outcome);
}
