#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "coreflash/ui/CoreflashDlg.h"
#include "panelflash/ui/PanelflashDlg.h"
#include "platform/SystemClock.h"
#include "platform/midi/simulator/SimulatorService.h"
#include "platform/qt/ScratchSettingsRoot.h"
#include "platform/qt/SettingsStore.h"

// The two loaders' windows as they open from the guide in the installed kit: on the simulated
// VX9KR (in normal mode for Panelflash, in boot mode for Coreflash) with its ports chosen and the
// kit's firmware chosen, and Panelflash reading the kit's ini file beside the program, as it does
// when the guide starts it with no arguments. The loaders' settings live in a scratch root for as
// long as this does.
class CLoaderWindows {
  public:
    // `panelflashProgram`: where the kit has Panelflash, with its ini file beside it.
    // `demonstrationImage`: the kit's Main CPU image, whose version Coreflash shows.
    CLoaderWindows(std::string panelflashProgram, const std::string& demonstrationImage);

    std::unique_ptr<CPanelflashDlg> Panelflash();
    std::unique_ptr<CCoreflashDlg> Coreflash();

  private:
    QTemporaryDir m_config;
    vx9kr::ScratchSettingsRoot m_settingsRoot;
    std::unique_ptr<vx9kr::SettingsStore> m_panelflashSettings;
    std::unique_ptr<vx9kr::SettingsStore> m_coreflashSettings;
    vx9kr::SystemClock m_clock;
    std::unique_ptr<vx9kr::midi::SimulatorService> m_lcd;
    std::unique_ptr<vx9kr::midi::SimulatorService> m_main;
    std::string m_panelflashProgram;
};
