/*
 * Builds both loaders' windows on two simulated devices that share one clock. Settings stores
 * under the scratch root get the simulator's port for input and output. Each call makes a new
 * window from those stores: Panelflash on the normal-mode simulator, Coreflash on the boot-mode
 * one.
 */
#include "tools/loaderpictures/LoaderWindows.h"

#include <QDir>
#include <QLineEdit>

#include "coreflash/ui/CoreflashTemplate.h"
#include "platform/LoaderSettings.h"
#include "sim/SimulatedVx9kr.h"

namespace {

namespace settings = vx9kr::loader_settings;

// Where the pictures say the kit is: the same on every build machine.
QString KitPath(const char* relative) {
    return QDir::toNativeSeparators(QStringLiteral("/VX9KR/") + QString::fromUtf8(relative));
}

}  // namespace

// Members are built in declaration order, so the temporary folder exists before the scratch root
// takes its path, and the stores are made in the body, after the root.
CLoaderWindows::CLoaderWindows(std::string panelflashProgram, const std::string& demonstrationImage)
    : m_settingsRoot(m_config.path()), m_panelflashProgram(std::move(panelflashProgram)) {
    const std::string port = vx9kr::midi::SimulatorService::kPortName;
    m_panelflashSettings = std::make_unique<vx9kr::SettingsStore>("Panelflash");
    m_panelflashSettings->WriteString(settings::kIn, port);
    m_panelflashSettings->WriteString(settings::kOut, port);
    m_panelflashSettings->WriteString(settings::kFolder, KitPath("Data/LCD/").toStdString());
    m_coreflashSettings = std::make_unique<vx9kr::SettingsStore>("Coreflash");
    m_coreflashSettings->WriteString(settings::kIn, port);
    m_coreflashSettings->WriteString(settings::kOut, port);
    // The real image, so that its version shows; the field then shows where the kit keeps it.
    m_coreflashSettings->WriteString(settings::kFile, demonstrationImage);

    const vx9kr::midi::SimulatorSetup normal = vx9kr::sim::SimulatedVx9kr();
    m_lcd =
        std::make_unique<vx9kr::midi::SimulatorService>(m_clock, normal.makeDevice(), normal.speed);
    const vx9kr::midi::SimulatorSetup boot = vx9kr::sim::SimulatedVx9krInBootMode();
    m_main =
        std::make_unique<vx9kr::midi::SimulatorService>(m_clock, boot.makeDevice(), boot.speed);
}

std::unique_ptr<CPanelflashDlg> CLoaderWindows::Panelflash() {
    return std::make_unique<CPanelflashDlg>(*m_lcd, m_clock, *m_panelflashSettings,
                                            PanelflashStart{"", m_panelflashProgram});
}

std::unique_ptr<CCoreflashDlg> CLoaderWindows::Coreflash() {
    auto coreflash = std::make_unique<CCoreflashDlg>(*m_main, m_clock, *m_coreflashSettings);
    // Overwrites the file field after the window has been built from its settings.
    vx9kr::ControlAs<QLineEdit>(*coreflash, IDC_FILE)->setText(KitPath("Data/Main/vx9kr_v120.pgm"));
    return coreflash;
}
