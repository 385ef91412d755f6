#pragma once

#include <QTemporaryDir>
#include <QTest>
#include <QVariant>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "harness/DialogDriver.h"
#include "platform/VirtualClock.h"
#include "platform/midi/MidiService.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/ScratchSettingsRoot.h"
#include "platform/qt/SettingsStore.h"
#include "tests/support/RawSettings.h"

// What every test of a loader's dialog stands on: a settings root and a work folder of the test
// program's own, a fresh store for each test, a simulated device in virtual time, and the boxes
// the dialog opens answered from the test. Each loader's fixture adds its dialog and its device.
class LoaderDialogFixture : public QObject {
    Q_OBJECT

  protected:
    // `storePrefix` names each test's store, with a number after it.
    explicit LoaderDialogFixture(std::string storePrefix) : m_storePrefix(std::move(storePrefix)) {}

    QTemporaryDir m_config;
    std::optional<vx9kr::ScratchSettingsRoot> m_settingsRoot;
    QTemporaryDir m_work;
    int m_nextApp = 0;
    std::string m_app;
    std::unique_ptr<vx9kr::SettingsStore> m_settings;
    vx9kr::VirtualClock m_clock;
    std::unique_ptr<vx9kr::midi::MidiService> m_service;
    BoxAnswerer m_boxes;

    // A fresh store of our own for each test; values put into it before the dialog opens.
    void NewStore(const std::map<std::string, QVariant>& values = {}) {
        m_app = m_storePrefix + std::to_string(m_nextApp++);
        vx9kr::test::RawSettings(m_app).Reset(values);
        m_settings = std::make_unique<vx9kr::SettingsStore>(m_app);
    }
    // A value as the store holds it, with what the dialog wrote so far.
    QVariant Stored(const char* key) {
        m_settings->Sync();
        return vx9kr::test::RawSettings(m_app).Value(key);
    }
    template <typename T>
    T* Control(int id) {
        return vx9kr::ControlAs<T>(*Dialog(), id);
    }

    // The loader's dialog as it is open now, or null.
    virtual QWidget* Dialog() = 0;
    // Whether the dialog's run is still going; the next test waits for its end.
    virtual bool Running() = 0;
    virtual void CloseDialog() = 0;
    // The device each test starts with.
    virtual void SimulateDevice() = 0;

  private slots:
    void initTestCase() {
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        m_settingsRoot.emplace(m_config.path());
    }

    void init() {
        NewStore();
        SimulateDevice();
    }

    void cleanup() {
        QTRY_VERIFY_WITH_TIMEOUT(!Running(), 20000);
        QCOMPARE(m_boxes.Pending(), 0);
        CloseDialog();
        m_service.reset();
    }

  private:
    const std::string m_storePrefix;
};
