// What Panelflash remembers between two starts, and what its ini file says.

#include <QComboBox>
#include <QPushButton>
#include <string>
#include <vector>

#include "panelflash/ui/PanelflashDlg.h"
#include "platform/IniFile.h"
#include "platform/LoaderSettings.h"
#include "platform/Paths.h"
#include "platform/ProgramFile.h"
#include "platform/qt/FolderHistory.h"
#include "platform/qt/SortedCombo.h"

namespace settings = vx9kr::loader_settings;

void CPanelflashDlg::LoadSettings() {
    for (const std::string& entry :
         settings::ReadFolderHistory(m_settings, settings::HistoryGap::Ends)) {
        const QString folder = QString::fromStdString(entry);
        if (vx9kr::FindSame(*m_cbFolder, folder) < 0)
            vx9kr::AddSorted(*m_cbFolder, folder);
    }
    m_cbFolder->setCurrentIndex(-1);
    m_strOut = m_settings.ReadString(settings::kOut, "");
    m_strIn = m_settings.ReadString(settings::kIn, "");
    m_strFolder = m_settings.ReadString(settings::kFolder, "");
    m_bDetail = m_settings.ReadInt(settings::kDetail, 1);
}

void CPanelflashDlg::SaveSettings() {
    UpdateFromControls();
    m_settings.WriteString(settings::kOut, m_strOut);
    m_settings.WriteString(settings::kIn, m_strIn);
    m_settings.WriteString(settings::kFolder, m_strFolder);
    // Stored as whether the log area is hidden, the reverse of m_bDetail.
    m_settings.WriteInt(settings::kDetail, m_bDetail == 0 ? 1 : 0);
    std::vector<std::string> history;
    for (int i = 0; i < m_cbFolder->count(); ++i)
        history.push_back(m_cbFolder->itemText(i).toStdString());
    settings::WriteFolderHistory(m_settings, history);
    m_settings.Sync();
}

void CPanelflashDlg::ReadIniFile() {
    m_strIniFile = vx9kr::ProgramIniFile(m_start.commandLine, m_start.programPath);
    const std::filesystem::path ini = vx9kr::PathFromText(m_strIniFile);
    // Only the three modes are taken: any other number, a sign or text counts as no key at all,
    // rather than wrapping into some mode by its low 16 bits.
    const int nExeMode = vx9kr::ReadIniInt(ini, m_strSection, "ExeMode", EXEMODE_REMOVEDIR);
    const bool bKnown = nExeMode == EXEMODE_ERASE || nExeMode == EXEMODE_COPYONLY;
    m_updater.RunMode().Choose(static_cast<std::int16_t>(bKnown ? nExeMode : EXEMODE_REMOVEDIR));
    if (vx9kr::ReadIniInt(ini, m_strSection, "AD3Erase", 0) != 1)
        m_btEraseAd->hide();
}

void CPanelflashDlg::AddFolderToHistory(const std::string& folder) {
    // An empty value ends the saved history: everything after it would be lost at the next start.
    if (folder.empty())
        return;
    OnWindowThread([&] {
        const QString text = QString::fromStdString(folder);
        if (const int same = vx9kr::FindSame(*m_cbFolder, text); same >= 0) {
            m_cbFolder->removeItem(same);
        }
        m_cbFolder->insertItem(0, text);
        m_cbFolder->setCurrentIndex(0);
    });
}
