#pragma once

#include <string>

#include "panelflash/engine/LcdOutcome.h"

// A failed step's name as a trace gives it ("model name"), which stays when steps are added; a
// step without a name of its own is "step <its number>".
std::string LcdStepTraceName(LcdStep step);

// An LCD run's outcome as a trace notes it for the people who support the operator: the failed
// step by its name and the link's error, with the status line's text, since several steps that
// fail on the link share one text.
std::string LcdOutcomeTraceText(const LcdOutcome& outcome);
