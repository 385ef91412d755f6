#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <map>
#include <memory>
#include <optional>

#include "coreflash/ui/CoreflashDlg.h"
#include "coreflash/ui/CoreflashTemplate.h"
#include "platform/VirtualClock.h"
#include "platform/midi/simulator/SimulatorService.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/ScratchSettingsRoot.h"
#include "sim/main/MainCpuModel.h"
#include "tests/coreflash/PgmBuilder.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/ListedPortsService.h"
#include "tests/support/RawSettings.h"

// A Coreflash dialog on the simulated Main CPU boot loader, in virtual time, with a settings store
// and a work folder of its own for each test; the boxes it opens are answered from the test.
class CoreflashFixture : public QObject {
    Q_OBJECT

  protected:
    static constexpr const char* kComplete = "Complete! Please, restart.";

    QTemporaryDir m_config;
    std::optional<vx9kr::ScratchSettingsRoot> m_settingsRoot;
    QTemporaryDir m_work;
    int m_nextApp = 0;
    std::string m_app;
    std::unique_ptr<vx9kr::SettingsStore> m_settings;
    vx9kr::VirtualClock m_clock;
    std::shared_ptr<vx9kr::sim::MainCpuModel> m_device;
    std::unique_ptr<vx9kr::midi::MidiService> m_service;
    std::unique_ptr<CCoreflashDlg> m_dialog;
    BoxAnswerer m_boxes;

    // A fresh store of our own for each test; values put into it before the dialog opens.
    void NewStore(const std::map<std::string, QVariant>& values = {}) {
        m_app = "CoreflashTest" + std::to_string(m_nextApp++);
        vx9kr::test::RawSettings(m_app).Reset(values);
        m_settings = std::make_unique<vx9kr::SettingsStore>(m_app);
    }
    QVariant Stored(const char* key) {
        m_settings->Sync();
        return vx9kr::test::RawSettings(m_app).Value(key);
    }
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
    template <typename T>
    T* Control(int id) {
        return vx9kr::ControlAs<T>(*m_dialog, id);
    }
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

  private slots:
    void initTestCase() {
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        m_settingsRoot.emplace(m_config.path());
    }

    void init() {
        NewStore();
        Simulated();
    }

    void cleanup() {
        QCOMPARE(m_boxes.Pending(), 0);
        m_dialog.reset();
        m_service.reset();
    }
};
