// What the guide writes into the loaders' settings before it starts them.

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <optional>

#include "flashguide/LoaderHandOver.h"
#include "platform/Paths.h"
#include "platform/qt/ScratchSettingsRoot.h"
#include "tests/support/RawSettings.h"

using vx9kr::test::RawSettings;

namespace {

// "/" on POSIX and "\" on Windows, the separator the hand-over adds to a folder without one.
const QString kSep = QDir::separator();

// Entry i becomes FOLDERnn with two digits, e.g. i = 3 gives FOLDER03. Empty strings are left out,
// which leaves a gap at their key.
QVariantMap History(const QStringList& folders) {
    QVariantMap history;
    for (int i = 0; i < folders.size(); ++i) {
        if (!folders[i].isEmpty())
            history.insert(QStringLiteral("FOLDER%1").arg(i, 2, 10, QChar('0')), folders[i]);
    }
    return history;
}

// RawSettings::Reset takes a std::map, so the QVariantMap is copied into one key by key.
std::map<std::string, QVariant> ToStore(const QVariantMap& values) {
    std::map<std::string, QVariant> store;
    for (auto it = values.begin(); it != values.end(); ++it)
        store[it.key().toStdString()] = it.value();
    return store;
}

// Reads FOLDER00 to FOLDER99, with "" for an absent key, then drops the trailing empties. Gaps
// inside stay, e.g. FOLDER00 and FOLDER02 alone give {"/a/", "", "/b/"}.
QStringList StoredHistory(const RawSettings& settings) {
    QStringList folders;
    for (int i = 0; i < 100; ++i) {
        const QVariant value =
            settings.Value(QStringLiteral("FOLDER%1").arg(i, 2, 10, QChar('0')).toStdString());
        folders << (value.isValid() ? value.toString() : QString());
    }
    while (!folders.isEmpty() && folders.back().isEmpty())
        folders.removeLast();
    return folders;
}

}  // namespace

class HandOverTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_config;
    // Emplaced only in initTestCase, after XDG_CONFIG_HOME points into m_config.
    std::optional<vx9kr::ScratchSettingsRoot> m_settingsRoot;
    QTemporaryDir m_kit;

    std::string KitPath(const QString& relative) const {
        return QDir::toNativeSeparators(m_kit.filePath(relative)).toStdString();
    }
    // The loaders are never created here; only their paths are passed, and the settings' names
    // come from them.
    std::string Panelflash() const { return KitPath("Loader/Panelflash"); }
    std::string Coreflash() const { return KitPath("Loader/Coreflash"); }

  private slots:
    void initTestCase() {
        QVERIFY(m_config.isValid());
        // Must come before the settings root is emplaced on the same folder.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        m_settingsRoot.emplace(m_config.path());
    }

    // Each row starts from empty settings for every program the tests write.
    void init() {
        for (const char* program : {"Panelflash", "Coreflash", "Other"})
            RawSettings(program).Reset();
    }

    void panelflashHistory_data() {
        QTest::addColumn<QStringList>("before");  // FOLDER00.. ("" is a missing value)
        QTest::addColumn<QString>("folder");      // the guide's data folder
        QTest::addColumn<QStringList>("after");
        const QString d = "/kit/Data/LCD/";
        // FOLDER01's gap is closed, d's old entry at FOLDER03 is dropped, and d goes first.
        QTest::newRow("gaps are closed, the folder's own entry goes")
            << QStringList{"/a/", "", "/b/", d} << d << QStringList{d, "/a/", "/b/"};
        QTest::newRow("a separator is added")
            << QStringList{"/a/"} << "/kit/Data/LCD" << QStringList{"/kit/Data/LCD" + kSep, "/a/"};
        QTest::newRow("other letter case is another folder")
            << QStringList{"/KIT/Data/LCD/"} << d << QStringList{d, "/KIT/Data/LCD/"};
        QTest::newRow("empty history") << QStringList{} << d << QStringList{d};
        QStringList full;
        // Ninety-nine entries, FOLDER00 to FOLDER98. The result is d followed by the first 98, so
        // /f98/ falls off and the history stays at 99. A 100th entry would show, because
        // StoredHistory reads 100 keys.
        for (int i = 0; i < 99; ++i)
            full << QStringLiteral("/f%1/").arg(i);
        QStringList shifted = QStringList{d} + full.mid(0, 98);
        QTest::newRow("a full history loses its last") << full << d << shifted;
        // A 300-character folder comes through whole.
        QTest::newRow("a long folder is kept") << QStringList{"/" + QString(300, 'x') + "/"} << d
                                               << QStringList{d, "/" + QString(300, 'x') + "/"};
    }

    void panelflashHistory() {
        QFETCH(QStringList, before);
        QFETCH(QString, folder);
        QFETCH(QStringList, after);
        RawSettings panelflash("Panelflash");
        panelflash.Reset(ToStore(History(before)));
        HandOverToPanelflash(Panelflash(), Coreflash(), folder.toStdString());
        QCOMPARE(StoredHistory(panelflash), after);
        // Folder is set to the folder the history now starts with.
        QCOMPARE(panelflash.Value("Folder").toString(), after.front());

        // Idempotent: the same hand-over again leaves the same history.
        HandOverToPanelflash(Panelflash(), Coreflash(), folder.toStdString());
        QCOMPARE(StoredHistory(panelflash), after);
    }

    void portsComeFromTheOtherLoader_data() {
        QTest::addColumn<QVariantMap>("source");  // the other loader's settings
        QTest::addColumn<QVariantMap>("target");  // the starting loader's, before
        QTest::addColumn<QString>("out");         // afterwards ("" absent)
        QTest::addColumn<QString>("in");
        QTest::newRow("both") << QVariantMap{{"Out", "USB OUT"}, {"In", "USB IN"}}
                              << QVariantMap{{"Out", "old"}, {"In", "old"}} << "USB OUT"
                              << "USB IN";
        // An empty In in the other loader does not overwrite the target's "old".
        QTest::newRow("an empty In is not copied") << QVariantMap{{"Out", "USB OUT"}, {"In", ""}}
                                                   << QVariantMap{{"In", "old"}} << "USB OUT"
                                                   << "old";
        // With nothing to copy, Out stays "old" and In stays absent, which toString reads as "".
        QTest::newRow("no settings of the other")
            << QVariantMap{} << QVariantMap{{"Out", "old"}} << "old"
            << "";
    }

    void portsComeFromTheOtherLoader() {
        QFETCH(QVariantMap, source);
        QFETCH(QVariantMap, target);
        QFETCH(QString, out);
        QFETCH(QString, in);
        // Resets both loaders, runs the hand-over and checks the starting loader's ports. The same
        // row runs in both directions, Panelflash from Coreflash and Coreflash from Panelflash.
        const auto check = [&](const char* starting, const char* other, const auto& handOver) {
            RawSettings(other).Reset(ToStore(source));
            RawSettings(starting).Reset(ToStore(target));
            handOver();
            const RawSettings after(starting);
            QCOMPARE(after.Value("Out").toString(), out);
            QCOMPARE(after.Value("In").toString(), in);
        };
        check("Panelflash", "Coreflash",
              [&] { HandOverToPanelflash(Panelflash(), Coreflash(), KitPath("Data/LCD/")); });
        check("Coreflash", "Panelflash",
              [&] { HandOverToCoreflash(Coreflash(), Panelflash(), KitPath("Data/Main/*.pgm")); });
    }

    void theImageThatSortsLastIsChosen() {
        // A folder named Z.pgm sorts last but is not chosen. Of the files, A110.pgm sorts after
        // A100.pgm and A105.PGM, so it is the one expected.
        QDir(m_kit.path()).mkpath("Data/Main/Z.pgm");
        for (const char* name : {"A100.pgm", "A110.pgm", "A105.PGM", "notes.txt"})
            std::ofstream(m_kit.filePath(QString("Data/Main/") + name).toStdString()) << "x";
        RawSettings coreflash("Coreflash");
        coreflash.Reset({{"File", "/old.pgm"}});
        HandOverToCoreflash(Coreflash(), Panelflash(), KitPath("Data/Main/*.pgm"));
        QCOMPARE(coreflash.Value("File").toString(),
                 QString::fromStdString(KitPath("Data/Main/A110.pgm")));

        // No match: File stays as it was.
        coreflash.Reset({{"File", "/old.pgm"}});
        // No *.bin exists, so no file is chosen.
        HandOverToCoreflash(Coreflash(), Panelflash(), KitPath("Data/Main/*.bin"));
        QCOMPARE(coreflash.Value("File").toString(), QString("/old.pgm"));
    }

    void theKeysAreNamedAfterThePrograms() {
        RawSettings("Coreflash").Reset({{"Out", "USB OUT"}});
        // The settings go under the program's name, "Other" from Loader/Other.exe, not under
        // Panelflash.
        HandOverToPanelflash(KitPath("Loader/Other.exe"), Coreflash(), KitPath("Data/LCD/"));
        QCOMPARE(RawSettings("Other").Value("Out").toString(), QString("USB OUT"));
        QCOMPARE(RawSettings("Other").Value("Folder").toString(),
                 QString::fromStdString(KitPath("Data/LCD/")));
        QVERIFY(!RawSettings("Panelflash").Value("Folder").isValid());
    }
};

// Runs the private slots with a QCoreApplication, no GUI.
QTEST_GUILESS_MAIN(HandOverTest)
#include "HandOverTest.moc"
