// The guide's pages and buttons as the operator meets them.

#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>

#include "flashguide/GuidePictures.h"
#include "flashguide/art/StepPictures.h"
#include "tests/flashguide/FlashguideFixture.h"

// Each test calls Open() before it reads anything from m_sheet; page indexes count from 0 to 5,
// and the step names skip 3 and 6, which have no page of their own.
class WizardSheetTest : public FlashguideFixture {
    Q_OBJECT

    QLabel* HeaderLabel(const QString& text) const {
        // HeaderLabel returns the first label whose text matches exactly and is visible. A label
        // on a page that is not shown does not count, and nullptr makes the caller's QVERIFY fail.
        for (QLabel* label : m_sheet->findChildren<QLabel*>()) {
            if (label->text() == text && label->isVisible())
                return label;
        }
        return nullptr;
    }

  private slots:
    // One row per page, keyed by page index rather than step number. Back is off only on the first
    // page and Next only on the last. Skip is on only for Steps 2 and 5, the two update steps. On
    // the last page the cancel button reads "&Done".
    void eachPageHasItsHeaderAndButtons_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<bool>("back");
        QTest::addColumn<bool>("next");
        QTest::addColumn<bool>("skip");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("Step 1") << 0 << "Step 1"
                                << "Start up the VX9KR in normal mode" << false << true << false
                                << "&Cancel";
        QTest::newRow("Step 2") << 1 << "Step 2"
                                << "Confirm the LCD CPU update" << true << true << true
                                << "&Cancel";
        QTest::newRow("Step 4") << 2 << "Step 4"
                                << "Restart the VX9KR in boot mode" << true << true << false
                                << "&Cancel";
        QTest::newRow("Step 5") << 3 << "Step 5"
                                << "Confirm the Main CPU update" << true << true << true
                                << "&Cancel";
        QTest::newRow("Step 7") << 4 << "Step 7"
                                << "Restart the VX9KR and check the lit state of the four LEDs"
                                << true << true << false << "&Cancel";
        QTest::newRow("Step 8") << 5 << "Step 8"
                                << "Shut down the VX9KR" << true << false << false << "&Done";
    }

    // The button texts are checked on every page, so no page may relabel Back, Next or Skip.
    // ID_WIZFINISH carries the Skip text and stays visible even where it is disabled. The help
    // button is hidden on every page.
    void eachPageHasItsHeaderAndButtons() {
        QFETCH(int, index);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(bool, back);
        QFETCH(bool, next);
        QFETCH(bool, skip);
        QFETCH(QString, cancel);
        Open();
        QCOMPARE(m_sheet->GetPageCount(), 6);
        QCOMPARE(m_sheet->windowTitle(), QString("Flashguide"));
        GoTo(index);
        QVERIFY(HeaderLabel(title));
        QVERIFY(HeaderLabel(subtitle));
        QCOMPARE(Button(ID_WIZBACK)->text(), QString("< &Back"));
        QCOMPARE(Button(ID_WIZNEXT)->text(), QString("&Next >"));
        QCOMPARE(Button(ID_WIZFINISH)->text(), QString("&Skip >>"));
        QCOMPARE(Button(ID_WIZBACK)->isEnabled(), back);
        QCOMPARE(Button(ID_WIZNEXT)->isEnabled(), next);
        QVERIFY(Button(ID_WIZFINISH)->isVisible());
        QCOMPARE(Button(ID_WIZFINISH)->isEnabled(), skip);
        QCOMPARE(Button(IDCANCEL_WIZ)->text(), cancel);
        QVERIFY(!Button(IDHELP_WIZ)->isVisible());
    }

    // processEvents runs pending events before the index and the cancel text are read, so the
    // check sees the state after the page change has settled.
    void backFromTheLastPageMakesDoneCancelAgain() {
        Open();
        GoTo(5);
        QTest::mouseClick(Button(ID_WIZBACK), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(m_sheet->GetActiveIndex(), 4);
        QCOMPARE(Button(IDCANCEL_WIZ)->text(), QString("&Cancel"));
    }

    // answer is stored as an int and cast back to QMessageBox::StandardButton in the test. "No"
    // should keep the guide open; "Yes" should end it on any page.
    void cancelAsksBeforeTheGuideEnds_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("answer");
        QTest::newRow("No on Step 1") << 0 << int{QMessageBox::No};
        QTest::newRow("Yes on Step 1") << 0 << int{QMessageBox::Yes};
        QTest::newRow("Yes on Step 7") << 4 << int{QMessageBox::Yes};
    }

    // finished must fire once for Yes and never for No, and the active page must not move either
    // way. The question defaults to No, so a stray Enter does not abort an update.
    void cancelAsksBeforeTheGuideEnds() {
        QFETCH(int, index);
        QFETCH(int, answer);
        Open();
        GoTo(index);
        QSignalSpy finished(m_sheet.get(), &QDialog::finished);
        m_boxes.Expect(static_cast<QMessageBox::StandardButton>(answer));
        QTest::mouseClick(Button(IDCANCEL_WIZ), Qt::LeftButton);
        const BoxAnswerer::Seen asked = m_boxes.Boxes().back();
        QCOMPARE(asked.text, QString("Abort the VX9KR update process?"));
        QCOMPARE(asked.title, QString("Flashguide"));
        QCOMPARE(asked.icon, QMessageBox::Question);
        QCOMPARE(asked.defaultButton, QMessageBox::No);
        const bool ends = answer == QMessageBox::Yes;
        QCOMPARE(finished.count(), ends ? 1 : 0);
        QCOMPARE(m_sheet->isVisible(), !ends);
        QCOMPARE(m_sheet->GetActiveIndex(), index);
    }

    // before is taken after Open(), so the difference of 2 counts just the boxes from Escape and
    // close(). Each box is answered No, which is why the sheet must still be visible.
    void escapeAndTheCloseBoxAskAsCancelDoes() {
        Open();
        const std::size_t before = m_boxes.Boxes().size();
        m_boxes.Expect(QMessageBox::No);
        QTest::keyClick(m_sheet.get(), Qt::Key_Escape);
        m_boxes.Expect(QMessageBox::No);
        m_sheet->close();
        QCOMPARE(m_boxes.Boxes().size() - before, std::size_t{2});
        QVERIFY(m_sheet->isVisible());
    }

    // On the last page the cancel button ("&Done") ends the dialog at once. The box count staying
    // at before proves that no question was asked.
    void doneEndsTheGuideWithoutAsking() {
        Open();
        GoTo(5);
        const std::size_t before = m_boxes.Boxes().size();
        QSignalSpy finished(m_sheet.get(), &QDialog::finished);
        QTest::mouseClick(Button(IDCANCEL_WIZ), Qt::LeftButton);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(m_boxes.Boxes().size(), before);
    }

    // Skip goes from index 1 to 2 and from 3 to 4, jumping past the update step without running
    // it.
    void skipShowsTheStepAfterTheUpdateAndStartsNothing_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("Step 2 to Step 4") << 1 << 2;
        QTest::newRow("Step 5 to Step 7") << 3 << 4;
    }

    // Besides checking that the loader log stays empty, every hand-over key of both loaders is
    // checked as not valid. That shows Skip writes no settings that a later loader run could pick
    // up.
    void skipShowsTheStepAfterTheUpdateAndStartsNothing() {
        QFETCH(int, from);
        QFETCH(int, to);
        Open();
        GoTo(from);
        QTest::mouseClick(Button(ID_WIZFINISH), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(m_sheet->GetActiveIndex(), to);
        QVERIFY(m_sheet->isVisible());
        QVERIFY(LoaderLog().isEmpty());
        for (const char* loader : {"Panelflash", "Coreflash"}) {
            for (const char* key : {"Folder", "FOLDER00", "File", "Out", "In"})
                QVERIFY(!vx9kr::test::RawSettings(loader).Value(key).isValid());
        }
    }

    // Next on pages 0 and 2 only changes the page. The loader tests see loaders start from indexes
    // 1 and 3.
    void nextWalksThePagesWithoutLoaders() {
        Open();
        QTest::mouseClick(Button(ID_WIZNEXT), Qt::LeftButton);
        QCOMPARE(m_sheet->GetActiveIndex(), 1);
        GoTo(2);
        QTest::mouseClick(Button(ID_WIZNEXT), Qt::LeftButton);
        QCOMPARE(m_sheet->GetActiveIndex(), 3);
        QVERIFY(LoaderLog().isEmpty());
    }

    // Each listed text ends in a blank, so an exact match fails if the blank was trimmed.
    void textLinesKeepTheirTrailingBlanksAndShowWhole() {
        Open();
        const std::vector<std::pair<int, QString>> trailing{
            {0,
             "Wait for about 30 seconds until the IN/OUT [TX]/[RX] LEDs (B) light in succession "
             "from the left, "},
            {2,
             "Turn off the power by pressing the POWER switch (A), then turn on the power again "
             "while holding down "},
            {4, "some of the LEDs flash for 10 seconds, "},
            {4, "then go dark (normal state). "}};
        // Structured bindings split each pair into page index and expected text. The search covers
        // every label of that page, shown or not.
        for (const auto& [index, text] : trailing) {
            const auto labels = m_sheet->GetPage(index)->findChildren<QLabel*>();
            QVERIFY2(std::any_of(labels.begin(), labels.end(),
                                 [&](const QLabel* label) { return label->text() == text; }),
                     qPrintable(text));
        }
        // Every line is wide enough for its text, and no line runs into another control.
        for (int index = 0; index < m_sheet->GetPageCount(); ++index) {
            const CBasePage* page = m_sheet->GetPage(index);
            const auto children = page->findChildren<QLabel*>();
            for (const QLabel* line : children) {
                // Empty labels, such as picture holders, have no text to measure and are skipped.
                if (line->text().isEmpty())
                    continue;
                // horizontalAdvance is the width the text needs in the label's font. It must not
                // exceed the label's width, otherwise the line would be cut.
                QVERIFY2(line->fontMetrics().horizontalAdvance(line->text()) <= line->width(),
                         qPrintable(line->text()));
                // geometry().right() is x + width - 1, so the strict comparisons allow a label to
                // end on the pixel just before its neighbour or the page edge.
                QVERIFY2(line->geometry().right() < page->width(), qPrintable(line->text()));
                for (const QLabel* other : children) {
                    // Only labels on exactly the same y and further right count as neighbours on
                    // the same line.
                    if (other != line && other->y() == line->y() && other->x() > line->x())
                        QVERIFY2(line->geometry().right() < other->x(), qPrintable(line->text()));
                }
            }
        }
    }

    // The size is the pixmap's own. The label that holds it may be larger but never smaller.
    void picturesShowAtTheirOwnSize_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QSize>("size");  // the picture itself, without its box
        QTest::newRow("Step 1 panel") << 0 << QSize(320, 300);
        QTest::newRow("Step 2 Panelflash") << 1 << QSize(320, 148);
        QTest::newRow("Step 5 Coreflash") << 3 << QSize(320, 189);
        QTest::newRow("Step 8 panel") << 5 << QSize(320, 300);
    }

    void picturesShowAtTheirOwnSize() {
        QFETCH(int, index);
        QFETCH(QSize, size);
        Open();
        GoTo(index);
        const auto labels = m_sheet->GetPage(index)->findChildren<QLabel*>();
        // The first label with a non-null pixmap is taken as the page's picture, in findChildren
        // order.
        const auto picture = std::find_if(labels.begin(), labels.end(), [](const QLabel* label) {
            return !label->pixmap().isNull();
        });
        QVERIFY(picture != labels.end());
        QCOMPARE((*picture)->pixmap().size(), size);
        QVERIFY((*picture)->width() >= size.width() && (*picture)->height() >= size.height());
        // A picture must carry an accessible name, since its content is not readable as text.
        QVERIFY(!(*picture)->accessibleName().isEmpty());
    }

    // The ids are compared position by position against the pictures found on the page, so their
    // order matters.
    void eachPageShowsItsPicturesWhenReached_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QList<int>>("pictures");  // in the page's order
        QTest::newRow("Step 1") << 0 << QList<int>{IDB_STEP1_PANEL};
        QTest::newRow("Step 2") << 1 << QList<int>{IDB_STEP2_PANELFLASH};
        QTest::newRow("Step 4") << 2 << QList<int>{IDB_STEP4_PANEL, IDB_STEP4_REAR};
        QTest::newRow("Step 5") << 3 << QList<int>{IDB_STEP5_COREFLASH};
        QTest::newRow("Step 7") << 4
                                << QList<int>{IDB_STEP7_PANEL, IDI_LED_UPDATING, IDI_LED_STARTING};
        QTest::newRow("Step 8") << 5 << QList<int>{IDB_STEP8_PANEL};
    }

    // Pixmaps are turned into QImage so the comparison is pixel for pixel. The size check first
    // rules out extra or missing pictures.
    void eachPageShowsItsPicturesWhenReached() {
        QFETCH(int, index);
        QFETCH(QList<int>, pictures);
        Open();
        GoTo(index);
        QList<QImage> shown;
        for (const QLabel* label : m_sheet->GetPage(index)->findChildren<QLabel*>()) {
            if (!label->pixmap().isNull())
                shown.append(label->pixmap().toImage());
        }
        // Comparing counts before the loop keeps shown[i] in range for every i.
        QCOMPARE(shown.size(), pictures.size());
        for (int i = 0; i < pictures.size(); ++i)
            QVERIFY2(shown[i] == GuidePicture(pictures[i]).pixmap.toImage(),
                     qPrintable(QString::number(pictures[i])));
    }

    // QTRY_VERIFY polls until the icon is set, since it appears only once the window is shown.
    // After that, both the available sizes and each size's pixels must match FlashguideIcon().
    void theWindowTakesTheGuidesIconOnceShown() {
        Open();
        const QIcon expected = FlashguideIcon();
        QTRY_VERIFY(!m_sheet->windowIcon().isNull());
        QCOMPARE(m_sheet->windowIcon().availableSizes(), expected.availableSizes());
        for (const QSize& size : expected.availableSizes())
            QCOMPARE(m_sheet->windowIcon().pixmap(size).toImage(), expected.pixmap(size).toImage());
    }

    // largest grows in each dimension separately: pages of 400x300 and 350x320 give 400x320, a
    // size that no single page has. The stacked widget must hold that box on every page.
    void thePageAreaHoldsTheLargestPageOnEveryPage() {
        Open();
        const auto* pages = m_sheet->findChild<QStackedWidget*>();
        QSize largest;
        for (int index = 0; index < m_sheet->GetPageCount(); ++index)
            largest = largest.expandedTo(m_sheet->GetPage(index)->size());
        for (int index = 0; index < m_sheet->GetPageCount(); ++index) {
            GoTo(index);
            QVERIFY(pages->width() >= largest.width() && pages->height() >= largest.height());
        }
    }

    // With no argument the ini file is found beside the program through Kit. A name given on the
    // command line is resolved inside the fixture's m_elsewhere directory and shown with native
    // separators.
    void theIniFileIsNamedByTheCommandLineOrLiesBesideTheProgram() {
        Open();
        QCOMPARE(QString::fromStdString(m_sheet->m_strIniFile), Kit("Flashguide.ini"));
        Open("guide settings.ini");
        QCOMPARE(QString::fromStdString(m_sheet->m_strIniFile),
                 QDir::toNativeSeparators(m_elsewhere.filePath("guide settings.ini")));
    }

    // The blanks around " Loader\Other " are dropped before the path is resolved against
    // m_elsewhere.
    void theIniFileNamesThePaths() {
        WriteIni("[EXEFILE]\nLCD = Loader\\Other \n[DATAFILE]\nLCD=\n");
        Open();
        QCOMPARE(QString::fromStdString(m_sheet->ReadIniPath("EXEFILE", "LCD", "x")),
                 QDir::toNativeSeparators(m_elsewhere.filePath("Loader/Other")));
        // An empty value is the default, found beside the program.
        QCOMPARE(QString::fromStdString(m_sheet->ReadIniPath("DATAFILE", "LCD", "Data\\LCD\\")),
                 Kit("Data/LCD/"));
        // A key missing from the file falls back to its default, here with kExeSuffix, resolved
        // like the other default beside the program.
        QCOMPARE(QString::fromStdString(m_sheet->ReadIniPath(
                     "EXEFILE", "MAIN", std::string("Loader\\Coreflash") + kExeSuffix)),
                 Kit(QString("Loader/Coreflash") + kExeSuffix));
    }

    // The guide offers no lists; one that a page gains must be labelled as the loaders' are.
    void everyListIsFoundByItsLabel() {
        // The expected list is empty because no page currently holds a list.
        Open();
        QCOMPARE(ListLabelsOf(*m_sheet), QStringList{});
    }

    // Each expected name is the button's text without its "&" mnemonic marker; for example, "&Next
    // >" becomes "Next >".
    void everyButtonHasItsAccessibleName() {
        Open();
        QCOMPARE(AccessibleNameOf(*Button(ID_WIZNEXT)), QString("Next >"));
        QCOMPARE(AccessibleNameOf(*Button(ID_WIZFINISH)), QString("Skip >>"));
        QCOMPARE(AccessibleNameOf(*Button(IDCANCEL_WIZ)), QString("Cancel"));
    }
};

// QTEST_MAIN builds the test program's main, which runs every private slot, once per data row
// where a _data slot exists.
QTEST_MAIN(WizardSheetTest)
#include "WizardSheetTest.moc"
