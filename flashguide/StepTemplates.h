#pragma once

#include "platform/qt/DialogTemplate.h"

// The guide's string table.
enum : int {
    IDS_ABORT_QUESTION = 1,
    IDS_STEP_TITLE_FIRST = 3,      // "Step 1" .. "Step 8" are 3 .. 10: the step number + 2
    IDS_STEP_SUBTITLE_FIRST = 11,  // their subtitles are 11 .. 18: the step number + 10
};

// The text of string `id`, or an empty text for an id the table does not hold.
const char* LoadGuideString(int id);

// The step pages' dialog templates 138 (Step 1), 139 (Step 2), 141 (Step 4), 142 (Step 5), 144
// (Step 7) and 145 (Step 8). Their pictures are named by their resource numbers.
const vx9kr::DialogTemplate& StepTemplate(int id);
