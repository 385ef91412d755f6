// Windows only: "&About...." in the window's own system menu, reached as the operator reaches it,
// on the platform's real windows (not the offscreen ones of the other dialog tests).

#include <windows.h>

#include "tests/coreflash_ui/CoreflashFixture.h"

// Each test opens the dialog and waits until it is exposed, since the system menu is read from the
// window's native handle only after it exists.
class SystemMenuTest : public CoreflashFixture {
    Q_OBJECT

    HWND Window() { return reinterpret_cast<HWND>(m_dialog->winId()); }

    struct MenuItem {
        UINT type = 0;
        UINT id = 0;
        QString text;
    };
    // A failed read returns an empty item, whose zero type and id fail the checks below rather
    // than passing them.
    static MenuItem ItemAt(HMENU menu, int position) {
        wchar_t text[64] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
        info.dwTypeData = text;
        // The length is counted in wide characters, not bytes, so std::size is used rather than
        // sizeof.
        info.cch = static_cast<UINT>(std::size(text));
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info))
            return {};
        return {info.fType, info.wID, QString::fromWCharArray(text)};
    }

  private slots:
    void theEntryFollowsASeparatorAtTheMenusEnd() {
        Open();
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
        const HMENU menu = GetSystemMenu(Window(), FALSE);
        QVERIFY(menu);
        const int count = GetMenuItemCount(menu);
        QVERIFY(count >= 2);
        // With seven items, for example, the separator is read at position 5 and the entry at
        // position 6.
        const MenuItem separator = ItemAt(menu, count - 2);
        const MenuItem about = ItemAt(menu, count - 1);
        QVERIFY(separator.type & MFT_SEPARATOR);
        QCOMPARE(about.text, QString("&About...."));
        QCOMPARE(about.id, UINT{IDM_ABOUTBOX});
        // Opened once only, however often the window is shown.
        m_dialog->hide();
        m_dialog->show();
        QCOMPARE(GetMenuItemCount(menu), count);
    }

    void choosingItOpensTheAboutBox() {
        Open();
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
        m_boxes.ExpectDialog("About Coreflash");
        // The message is posted, not sent, so the call returns at once and the box opens from the
        // window's own message loop while the test polls.
        PostMessageW(Window(), WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_boxes.DialogTexts().size(), std::size_t{1}, 10000);
        const QStringList texts = m_boxes.DialogTexts().back();
        // Joining the texts with '|' finds the version in whichever line holds it and prints them
        // all on failure.
        QVERIFY2(texts.join('|').contains(" Version " VX9KR_VERSION), qPrintable(texts.join('|')));
        QVERIFY(texts.contains("Version up Program for VX9KR"));
    }
};

QTEST_MAIN(SystemMenuTest)
#include "SystemMenuTest.moc"
