/*
 * Both loader pages read the paths they need from the guide's ini file and hand the loader its
 * settings before the base class's OnWizardNext runs, with m_strExeFile already set to the loader
 * to run.
 */
#include "flashguide/StepPages.h"

#include "flashguide/LoaderHandOver.h"
#include "flashguide/WizardSheet.h"

namespace {

// The kit's layout, for an ini file that names nothing else.
const std::string kPanelflash = std::string("Loader\\Panelflash") + VX9KR_EXE_SUFFIX;
// Relative defaults; ReadIniPath resolves them against the program's folder.
const std::string kCoreflash = std::string("Loader\\Coreflash") + VX9KR_EXE_SUFFIX;
const std::string kLcdFolder = "Data\\LCD\\";
const std::string kImagePattern = "Data\\Main\\*.pgm";

}  // namespace

CStep02Page::CStep02Page(CWizardSheet& sheet) : CBasePage(sheet, IDD_STEP02, 2) {
    m_bLaunchLoader = true;
}

int CStep02Page::OnWizardNext() {
    // The other loader's path is read too, because its settings are where the last-used ports are
    // copied from.
    const std::string coreflash = Sheet().ReadIniPath("EXEFILE", "MAIN", kCoreflash);
    m_strExeFile = Sheet().ReadIniPath("EXEFILE", "LCD", kPanelflash);
    const std::string folder = Sheet().ReadIniPath("DATAFILE", "LCD", kLcdFolder);
    HandOverToPanelflash(m_strExeFile, coreflash, folder);
    return CBasePage::OnWizardNext();
}

CStep05Page::CStep05Page(CWizardSheet& sheet) : CBasePage(sheet, IDD_STEP05, 5) {
    m_bLaunchLoader = true;
}

int CStep05Page::OnWizardNext() {
    const std::string panelflash = Sheet().ReadIniPath("EXEFILE", "LCD", kPanelflash);
    m_strExeFile = Sheet().ReadIniPath("EXEFILE", "MAIN", kCoreflash);
    const std::string pattern = Sheet().ReadIniPath("DATAFILE", "MAIN", kImagePattern);
    HandOverToCoreflash(m_strExeFile, panelflash, pattern);
    return CBasePage::OnWizardNext();
}
