#include "coreflash/engine/LoadOutcomeTrace.h"

std::string LoadOutcomeTraceText(LoadOutcome outcome) {
    if (outcome == LOAD_COMPLETE)
        return std::string("outcome: success: ") + LoadOutcomeText(outcome);
    return "outcome: failed at Main CPU step " + std::to_string(outcome) + ": " +
           LoadOutcomeText(outcome);
}
