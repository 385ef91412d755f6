#pragma once

#include <functional>
#include <string>

#include "panelflash/engine/LcdMidiLink.h"
#include "panelflash/engine/LcdOutcome.h"
#include "panelflash/engine/LcdRunReport.h"

// The bracket around every LCD run, whatever front end runs it: before it the report cleared,
// the ports opened and described; after it the ports closed and the outcome shown.

// Returns false, with "MIDI port open error." shown, when the ports could not be opened; the run
// must then not start.
bool BeginLcdRun(CLcdMidiLink& link, CLcdRunReport& report, const std::string& strOut,
                 const std::string& strIn);

// After the worker's last word: closes the ports and, after a success, shows "Complete!" and puts
// the folder at the top of the history.
void EndLcdRun(CLcdMidiLink& link, CLcdRunReport& report, const LcdOutcome& outcome,
               const std::string& strFolder);

// Runs a run's worker body so that nothing it throws ends the program: an escaping exception fails
// the run with LCD_FAILED_INTERNAL, shown as "Run stopped by an internal error." with the
// exception's own words in the log, and posted as the run's last word. Returns the body's outcome,
// or that failure.
LcdOutcome RunLcdWorker(CLcdRunReport& report, const std::function<LcdOutcome()>& body);
