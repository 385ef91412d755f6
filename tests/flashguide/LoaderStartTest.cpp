// Next on Step 2 and Step 5: the hand-over, the loader's start, the wait while it runs, and what
// the operator sees when it cannot start.

#include <QElapsedTimer>
#include <QTimer>
#include <ctime>

#include "tests/flashguide/FlashguideFixture.h"
#include "tests/support/SleepWatch.h"

namespace {

// CPU time of the whole process, all its threads.
double ProcessCpuSeconds() {
#ifdef Q_OS_WIN
    FILETIME created, ended, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
    const auto ticks = [](FILETIME time) {
        return static_cast<double>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) |
                                   time.dwLowDateTime);
    };
    return (ticks(kernel) + ticks(user)) / 1e7;
#else
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
#endif
}

// What the guide's window and the system see while a loader runs, looked at from a timer.
struct DuringTheLoader {
    bool looked = false;
    bool visible = true;
    bool running = false;
    qintptr powerAnswer = 0;
    QStringList locks;
};

}  // namespace

class LoaderStartTest : public FlashguideFixture {
    Q_OBJECT

    vx9kr::test::SleepWatch m_sleep;

    // Presses Next on `index` while a timer looks at the guide after `lookAfterMs`.
    DuringTheLoader NextWithALook(int index, int lookAfterMs) {
        DuringTheLoader seen;
        GoTo(index);
        QTimer::singleShot(lookAfterMs, m_sheet.get(), [&] {
            seen.looked = true;
            seen.visible = m_sheet->isVisible();
            seen.running = m_sheet->GetActivePage()->m_bLoaderRunning;
            seen.powerAnswer = m_sheet->OnPowerBroadcast(0, 0);
            seen.locks = m_sleep.Held();
        });
        QTest::mouseClick(Button(ID_WIZNEXT), Qt::LeftButton);
        return seen;
    }

    void BeforeAll() override {
        // Before anything of the process talks to the system bus.
        QString why;
        QVERIFY2(m_sleep.Start(VX9KR_FAKE_LOGIND, why), qPrintable(why));
    }

  private slots:
    void step2HandsOverToPanelflashAndWaitsForIt() {
        vx9kr::test::RawSettings("Coreflash").Reset({{"Out", "USB OUT"}, {"In", "USB IN"}});
        qputenv("VX9KR_FAKE_LOADER_MS", "400");
        Open();
        const DuringTheLoader seen = NextWithALook(1, 200);
        QCOMPARE(LoaderLog(), QStringList{"Panelflash|Folder=" + Kit("Data/LCD/") + "|FOLDER00=" +
                                          Kit("Data/LCD/") + "|File=|Out=USB OUT|In=USB IN"});
        QVERIFY(seen.looked);
        QVERIFY(!seen.visible);
        QVERIFY(seen.running);
        QCOMPARE(seen.powerAnswer, qintptr{0x424D5144});
        QCOMPARE(seen.locks, vx9kr::test::SleepWatch::WhileLoading());

        // Once the loader has ended: the next page, the window back, sleep allowed again.
        QCOMPARE(m_sheet->GetActiveIndex(), 2);
        QVERIFY(m_sheet->isVisible());
        QVERIFY(!m_sheet->GetPage(1)->m_bLoaderRunning);
        QCOMPARE(m_sheet->OnPowerBroadcast(0, 0), qintptr{1});
        QTRY_COMPARE_WITH_TIMEOUT(m_sleep.Held(), QStringList{}, 5000);
    }

    void step5HandsOverToCoreflash() {
        vx9kr::test::RawSettings("Panelflash").Reset({{"Out", "USB OUT"}, {"In", "USB IN"}});
        Open();
        GoTo(3);
        QTest::mouseClick(Button(ID_WIZNEXT), Qt::LeftButton);
        QCOMPARE(LoaderLog(),
                 QStringList{"Coreflash|Folder=|FOLDER00=|File=" + Kit("Data/Main/vx9kr_v120.pgm") +
                             "|Out=USB OUT|In=USB IN"});
        QCOMPARE(m_sheet->GetActiveIndex(), 4);
    }

    void backAndNextStartTheLoaderAgain() {
        Open();
        GoTo(1);
        QTest::mouseClick(Button(ID_WIZNEXT), Qt::LeftButton);
        QCOMPARE(m_sheet->GetActiveIndex(), 2);
        QTest::mouseClick(Button(ID_WIZBACK), Qt::LeftButton);
        QCoreApplication::processEvents();
        QTest::mouseClick(Button(ID_WIZNEXT), Qt::LeftButton);
        QCOMPARE(LoaderLog().size(), 2);
        QCOMPARE(m_sheet->GetActiveIndex(), 2);
    }

    void aLoaderThatCannotStartKeepsThePageAndSaysWhy() {
        WriteIni("[EXEFILE]\nLCD=Loader\\Missing\n");
        Open();
        GoTo(1);
        m_boxes.Expect(QMessageBox::Ok);
        QTest::mouseClick(Button(ID_WIZNEXT), Qt::LeftButton);
        const BoxAnswerer::Seen said = m_boxes.Boxes().back();
        QCOMPARE(said.title, QString("Flashguide"));
        QCOMPARE(said.icon, QMessageBox::Critical);
        QVERIFY2(
            said.text.contains(QDir::toNativeSeparators(m_elsewhere.filePath("Loader/Missing"))),
            qPrintable(said.text));
        QCOMPARE(m_sheet->GetActiveIndex(), 1);
        QVERIFY(m_sheet->isVisible());
        QVERIFY(!m_sheet->GetPage(1)->m_bLoaderRunning);
        // What was handed over stays written, under the name of the program that was meant.
        QCOMPARE(vx9kr::test::RawSettings("Missing").Value("Folder").toString(), Kit("Data/LCD/"));
        QCOMPARE(m_sleep.Held(), QStringList{});
    }

    void theWaitTakesNoCpuTime() {
        qputenv("VX9KR_FAKE_LOADER_MS", "1500");
        Open();
        GoTo(1);
        QElapsedTimer wall;
        wall.start();
        const double cpuBefore = ProcessCpuSeconds();
        QTest::mouseClick(Button(ID_WIZNEXT), Qt::LeftButton);
        const double cpu = ProcessCpuSeconds() - cpuBefore;
        const double seconds = static_cast<double>(wall.elapsed()) / 1000.0;
        QVERIFY(seconds >= 1.5);
        // A wait that polls would take all of a core for as long as the loader runs.
        QVERIFY2(cpu < 0.2 * seconds,
                 qPrintable(QString("%1 s of CPU in %2 s").arg(cpu).arg(seconds)));
        QCOMPARE(m_sheet->GetActiveIndex(), 2);
    }
};

QTEST_MAIN(LoaderStartTest)
#include "LoaderStartTest.moc"
