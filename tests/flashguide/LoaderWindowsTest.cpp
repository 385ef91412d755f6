// The loaders' windows that the guide's pictures of Steps 2 and 5 are taken from at build time.

#include <QPushButton>
#include <QTest>

#include "tools/loaderpictures/LoaderWindows.h"

class LoaderWindowsTest : public QObject {
    Q_OBJECT

  private slots:
    void panelflashOffersWhatTheKitsIniFileOffers() {
        CLoaderWindows windows(VX9KR_KIT_PANELFLASH, VX9KR_DEMO_IMAGE);
        const std::unique_ptr<CPanelflashDlg> panelflash = windows.Panelflash();
        panelflash->show();
        QStringList shown;
        for (const QPushButton* button : panelflash->findChildren<QPushButton*>()) {
            if (button->isVisible())
                shown.append(button->text());
        }
        QCOMPARE(shown, (QStringList{"...", "&Start", "&Close", "&Erase AD", "&Detail >>"}));
    }
};

QTEST_MAIN(LoaderWindowsTest)
#include "LoaderWindowsTest.moc"
