// Windows only: the system's suspend query, as Windows sends it to the guide's real window (not
// the offscreen ones of the other tests), refused while a loader runs and granted otherwise.

#include <QTimer>

#include "tests/flashguide/FlashguideFixture.h"

// After the guide's headers, whose names for the wizard's buttons windows.h takes as macros.
#include <windows.h>

class PowerBroadcastTest : public FlashguideFixture {
    Q_OBJECT

    LRESULT QuerySuspend() {
        return SendMessageW(reinterpret_cast<HWND>(m_sheet->winId()), WM_POWERBROADCAST,
                            PBT_APMQUERYSUSPEND, 0);
    }

  private slots:
    void suspendIsRefusedWhileALoaderRuns() {
        Open();
        GoTo(1);
        QCOMPARE(QuerySuspend(), LRESULT{TRUE});
        qputenv("VX9KR_FAKE_LOADER_MS", "400");
        LRESULT whileLoading = 0;
        QTimer::singleShot(200, m_sheet.get(), [&] { whileLoading = QuerySuspend(); });
        QTest::mouseClick(Button(ID_WIZNEXT), Qt::LeftButton);
        QCOMPARE(LoaderLog().size(), 1);
        QCOMPARE(whileLoading, LRESULT{BROADCAST_QUERY_DENY});
        QCOMPARE(m_sheet->GetActiveIndex(), 2);
        QCOMPARE(QuerySuspend(), LRESULT{TRUE});
    }
};

QTEST_MAIN(PowerBroadcastTest)
#include "PowerBroadcastTest.moc"
