#include "panelflash/engine/LcdOutcomeTrace.h"

std::string LcdOutcomeTraceText(const LcdOutcome& outcome) {
    if (outcome.Succeeded())
        return "outcome: success: " + LcdOutcomeText(outcome);
    std::string text = "outcome: failed at LCD step " + std::to_string(outcome.step);
    if (outcome.nLinkError != LCD_LINK_OK)
        text += ", link error " + std::to_string(outcome.nLinkError);
    return text + ": " + LcdOutcomeText(outcome);
}
