#pragma once

#include <string>

#include "coreflash/engine/LoadOutcome.h"

// A Main CPU update's outcome as a trace notes it for the people who support the operator: the
// failed step by its number in LoadOutcome, with the status line's text.
std::string LoadOutcomeTraceText(LoadOutcome outcome);
