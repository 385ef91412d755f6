#pragma once

#include "flashguide/BasePage.h"
#include "flashguide/GuideIds.h"

// The six pages of the guide. Steps 3 and 6 are the updates themselves, done in the loaders'
// windows, so they have no page.

class CStep01Page final : public CBasePage {
  public:
    explicit CStep01Page(CWizardSheet& sheet) : CBasePage(sheet, IDD_STEP01, 1) {}
};

// Next hands Panelflash its folder and ports and starts it.
class CStep02Page final : public CBasePage {
  public:
    explicit CStep02Page(CWizardSheet& sheet);
    int OnWizardNext() override;
};

class CStep04Page final : public CBasePage {
  public:
    explicit CStep04Page(CWizardSheet& sheet) : CBasePage(sheet, IDD_STEP04, 4) {}
};

// Next hands Coreflash its image and ports and starts it.
class CStep05Page final : public CBasePage {
  public:
    explicit CStep05Page(CWizardSheet& sheet);
    int OnWizardNext() override;
};

class CStep07Page final : public CBasePage {
  public:
    explicit CStep07Page(CWizardSheet& sheet) : CBasePage(sheet, IDD_STEP07, 7) {}
};

class CStep08Page final : public CBasePage {
  public:
    explicit CStep08Page(CWizardSheet& sheet) : CBasePage(sheet, IDD_STEP08, 8) {}
};
