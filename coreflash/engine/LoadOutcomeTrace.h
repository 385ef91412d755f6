#pragma once

#include <string>

#include "coreflash/engine/LoadOutcome.h"

// A failed step's name as a trace gives it ("select device"), which stays when steps are added; a
// step without a name of its own is "step <its number>".
std::string LoadStepTraceName(LoadOutcome outcome);

// A Main CPU update's outcome as a trace notes it for the people who support the operator: the
// failed step by its name, with the status line's text.
std::string LoadOutcomeTraceText(LoadOutcome outcome);
