#pragma once

#include <string>

#include "panelflash/engine/LcdOutcome.h"

// An LCD run's outcome as a trace notes it for the people who support the operator: the failed
// step by its number in LcdStep and the link's error, with the status line's text, since several
// steps that fail on the link share one text.
std::string LcdOutcomeTraceText(const LcdOutcome& outcome);
