#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <map>
#include <memory>

#include "coreflash/ui/CoreflashDlg.h"
#include "coreflash/ui/CoreflashTemplate.h"
#include "platform/midi/simulator/SimulatorService.h"
#include "sim/main/MainCpuModel.h"
#include "tests/coreflash/PgmBuilder.h"
#include "tests/support/ListedPortsService.h"
#include "tests/support/LoaderDialogFixture.h"

// A Coreflash dialog on the simulated Main CPU boot loader, in virtual time, with a settings store
// and a work folder of its own for each test; the boxes it opens are answered from the test.
class CoreflashFixture : public LoaderDialogFixture {
  protected:
    CoreflashFixture() : LoaderDialogFixture("CoreflashTest") {}

    static constexpr const char* kComplete = "Complete! Please, restart.";

    std::shared_ptr<vx9kr::sim::MainCpuModel> m_device;
    std::unique_ptr<CCoreflashDlg> m_dialog;

    QWidget* Dialog() override { return m_dialog.get(); }
    // The load runs on the window's own thread: it has ended when the call that started it returns.
    bool Running() override { return false; }
    void CloseDialog() override { m_dialog.reset(); }
    void SimulateDevice() override { Simulated(); }

    void Simulated(vx9kr::sim::MainCpuBehaviour behaviour = {}) {
        m_dialog.reset();
        m_device = std::make_shared<vx9kr::sim::MainCpuModel>(std::move(behaviour));
        m_service = std::make_unique<vx9kr::midi::SimulatorService>(
            m_clock, m_device, vx9kr::midi::WireSpeed::MidiCable());
    }
    void Listed(const std::vector<std::string>& ports) {
        m_dialog.reset();
        m_service = std::make_unique<vx9kr::test::ListedPortsService>(ports, ports);
    }
    vx9kr::test::ListedPortsService& ListedService() {
        return static_cast<vx9kr::test::ListedPortsService&>(*m_service);
    }
    void Open() { m_dialog = std::make_unique<CCoreflashDlg>(*m_service, m_clock, *m_settings); }
    QString Status() { return Control<QLabel>(IDC_STATUS)->text(); }
    QString WriteImage(const QString& name, const PgmBuilder& pgm) {
        return WriteBytes(name, pgm.Build());
    }
    QString WriteBytes(const QString& name, const PgmBuilder::Bytes& bytes) {
        const QString path = QDir::toNativeSeparators(m_work.filePath(name));
        std::ofstream out(path.toStdString(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    void SelectPorts() {
        Control<QComboBox>(IDC_IN_PORT)->setCurrentIndex(0);
        Control<QComboBox>(IDC_OUT_PORT)->setCurrentIndex(0);
    }
    // Two regions of two pages each; the absent page 2 travels as FF bytes.
    static PgmBuilder SmallImage() {
        PgmBuilder pgm;
        pgm.blockSize = 0x1000;
        pgm.pages = {{0, PgmBuilder::Page(1)}, {1, PgmBuilder::Page(2)}, {3, PgmBuilder::Page(4)}};
        return pgm;
    }
    bool RegionsInMemory(const PgmBuilder& pgm) const {
        const PgmBuilder::Bytes memory = m_device->Memory();
        for (const auto& [address, size] : {std::pair{pgm.region1Address, pgm.region1Size},
                                            std::pair{pgm.region2Address, pgm.region2Size}}) {
            if (!std::equal(memory.begin() + address, memory.begin() + address + size,
                            pgm.ImageAt(address, size).begin())) {
                return false;
            }
        }
        return true;
    }
};
