#pragma once

#include "flashguide/GuideIds.h"
#include "platform/qt/DialogTemplate.h"

// The text of string `id`, or an empty text for an id the table does not hold.
const char* LoadGuideString(int id);

// The step pages' dialog templates, IDD_STEP01 to IDD_STEP08. Their pictures are named by their
// resource numbers.
const vx9kr::DialogTemplate& StepTemplate(int id);
