/*
 * A per-test harness for the Panelflash dialog, built on LoaderDialogFixture. Simulated first
 * builds an LCD CPU model and a SimulatorService that runs on the base fixture's virtual clock, so
 * it must come before Open, which hands that service, the clock and the settings store to a new
 * CPMNelflashDlg. Open also places an optional Panelflash.ini in the work folder beside the
 * program path it gives the dialog. Close destroys the dialog before syncing the store, so that
 * tests can read what the dialog saved. WriteUpdateFolder and SelectPorts prepare what a run
 * needs: the firmware files, and a chosen input and output port.
 */
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <atomic>
#include <fstream>
#include <memory>
#include <optional>

#include "panelflash/ui/PanelflashDlg.h"
#include "panelflash/ui/PanelflashTemplate.h"
#include "platform/midi/simulator/SimulatorService.h"
#include "sim/lcd/LcdCpuModel.h"
#include "tests/support/ListedPortsService.h"
#include "tests/support/LoaderDialogFixture.h"

using vx9kr::ControlAs;
using vx9kr::midi::MidiService;
using vx9kr::midi::PortInfo;
using vx9kr::midi::SimulatorService;
using Bytes = std::vector<std::uint8_t>;

// The platform's path separator as a one-character string, so that expected folder texts end the
// way native paths do.
inline const QString kSep = QString(QChar(std::filesystem::path::preferred_separator));

inline void WriteFile(const QString& path, const Bytes& bytes) {
    std::ofstream out(path.toStdString(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Fills the buffer with seed + 13·i, truncated to a byte. With seed 1 this gives 1, 14, 27, …, and
// at i = 20 it gives 261 − 256 = 5. Files made with different seeds therefore differ in their
// content as well as in their size.
inline Bytes Firmware(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 13);
    return bytes;
}

// A Panelflash dialog on the simulated LCD CPU, in virtual time, with a settings store and a work
// folder of its own for each test; the boxes it opens are answered from the test.
class PanelflashFixture : public LoaderDialogFixture {
  protected:
    PanelflashFixture() : LoaderDialogFixture("PanelflashTest") {}

    std::shared_ptr<vx9kr::sim::LcdCpuModel> m_device;
    std::unique_ptr<CPanelflashDlg> m_dialog;

    // These three overrides give the base fixture the dialog, its running state and a way to tear
    // it down.
    QWidget* Dialog() override { return m_dialog.get(); }
    bool Running() override { return m_dialog && m_dialog->IsRunning(); }
    void CloseDialog() override { m_dialog.reset(); }
    void SimulateDevice() override { Simulated(); }

    // The service is rebuilt each time, so a test that needs a special device behaviour calls this
    // again before Open. Without that, the dialog would talk to the previous model.
    void Simulated(vx9kr::sim::LcdCpuBehaviour behaviour = {}) {
        m_device = std::make_shared<vx9kr::sim::LcdCpuModel>(std::move(behaviour));
        m_service = std::make_unique<SimulatorService>(m_clock, m_device,
                                                       vx9kr::midi::WireSpeed::MidiCable());
    }
    // The program as if it lay in the work folder; `ini` is written beside it.
    void Open(const std::string& ini = "", const std::string& commandLine = "") {
        const QString program = m_work.filePath("Panelflash");
        // Deleting the ini first stops a file written earlier in the same work folder from
        // steering a test that passes no ini.
        QFile::remove(m_work.filePath("Panelflash.ini"));
        if (!ini.empty())
            std::ofstream(m_work.filePath("Panelflash.ini").toStdString()) << ini;
        // The dialog keeps references to the service, clock and settings, so those must outlive
        // m_dialog. Close and CloseDialog reset the dialog first.
        m_dialog = std::make_unique<CPanelflashDlg>(
            *m_service, m_clock, *m_settings, PanelflashStart{commandLine, program.toStdString()});
    }
    void Close() {
        // Destroying the dialog comes before Sync, so anything it stores as it closes is flushed
        // before Stored reads it back.
        m_dialog.reset();
        m_settings->Sync();
    }
    QString LogText() { return Control<QPlainTextEdit>(IDC_LOG)->toPlainText(); }
    // Five files with sizes 3600, 100, 1, 7000 and 50 bytes, from seeds 1 to 5. A successful
    // update therefore leaves five files on the device. The returned folder has no trailing
    // separator, so callers append kSep.
    QString WriteUpdateFolder(const QString& name) {
        QDir(m_work.path()).mkpath(name);
        const QString folder = m_work.filePath(name);
        for (const auto& [file, bytes] :
             std::vector<std::pair<QString, Bytes>>{{"qrx41m.bin", Firmware(3600, 1)},
                                                    {"kt4w0200.bin", Firmware(100, 2)},
                                                    {"pix70001.bin", Firmware(1, 3)},
                                                    {"fxt60001.bin", Firmware(7000, 4)},
                                                    {"hq200001.pgm", Firmware(50, 5)}}) {
            WriteFile(folder + "/" + file, bytes);
        }
        return folder;
    }
    void SelectPorts() {
        // Index 0 takes the first listed port in each list. A run needs both ports chosen before
        // Start.
        Control<QComboBox>(IDC_IN_PORT)->setCurrentIndex(0);
        Control<QComboBox>(IDC_OUT_PORT)->setCurrentIndex(0);
    }
};
