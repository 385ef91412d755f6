#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <memory>
#include <optional>

#include "flashguide/WizardSheet.h"
#include "harness/DialogDriver.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/ScratchSettingsRoot.h"
#include "tests/support/RawSettings.h"

// The guide in a kit of the test's own, started from another folder, as a desktop launcher starts
// it: <kit>/Flashguide, <kit>/Loader/Panelflash and Coreflash (fake loaders that note what
// they find), <kit>/Data/LCD/ and <kit>/Data/Main/vx9kr_v120.pgm.
class FlashguideFixture : public QObject {
    Q_OBJECT

  protected:
    // The programs' suffix, which the guide's default paths carry.
#ifdef Q_OS_WIN
    static constexpr const char* kExeSuffix = ".exe";
#else
    static constexpr const char* kExeSuffix = "";
#endif
    QTemporaryDir m_config;
    std::optional<vx9kr::ScratchSettingsRoot> m_settingsRoot;
    QTemporaryDir m_kit;
    QTemporaryDir m_elsewhere;
    std::unique_ptr<CWizardSheet> m_sheet;
    BoxAnswerer m_boxes;

    QString Kit(const QString& relative) const {
        return QDir::toNativeSeparators(m_kit.filePath(relative));
    }
    QString LogPath() const {
        return m_elsewhere.filePath("loaders.log");
    }
    // What the fake loaders noted, a line each start: "name|Folder=..|FOLDER00=..|File=..|
    // Out=..|In=..".
    QStringList LoaderLog() const {
        QFile log(LogPath());
        if (!log.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    void Open(const std::string& commandTail = "") {
        m_sheet = std::make_unique<CWizardSheet>(commandTail, Kit("Flashguide").toStdString());
        m_sheet->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_sheet.get()));
    }
    // Shows page `index` and lets its buttons settle.
    void GoTo(int index) {
        m_sheet->SetActivePage(index);
        QCoreApplication::processEvents();
    }
    QPushButton* Button(int id) const {
        return vx9kr::ControlAs<QPushButton>(*m_sheet, id);
    }
    void WriteIni(const QString& text) {
        std::ofstream(Kit("Flashguide.ini").toStdString()) << text.toStdString();
    }
    // What a test program needs before its first test, beyond the kit.
    virtual void BeforeAll() {}

  private slots:
    void initTestCase() {
        QVERIFY(m_config.isValid() && m_kit.isValid() && m_elsewhere.isValid());
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        m_settingsRoot.emplace(m_config.path());
        qputenv("VX9KR_FAKE_LOADER_LOG", LogPath().toUtf8());
        QDir kit(m_kit.path());
        QVERIFY(kit.mkpath("Loader") && kit.mkpath("Data/LCD") && kit.mkpath("Data/Main"));
        for (const char* loader : {"Panelflash", "Coreflash"})
            QVERIFY(QFile::copy(VX9KR_FAKE_LOADER,
                                kit.filePath(QString("Loader/") + loader + kExeSuffix)));
        std::ofstream(kit.filePath("Data/Main/vx9kr_v120.pgm").toStdString()) << "image";
        QDir::setCurrent(m_elsewhere.path());
        BeforeAll();
    }

    void init() {
        for (const char* program : {"Panelflash", "Coreflash", "Missing"})
            vx9kr::test::RawSettings(program).Reset();
        QFile::remove(LogPath());
        QFile::remove(Kit("Flashguide.ini"));
        qputenv("VX9KR_FAKE_LOADER_MS", "0");
    }

    void cleanup() {
        QCOMPARE(m_boxes.Pending(), 0);
        m_sheet.reset();
    }
};
