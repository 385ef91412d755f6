// Panelflash as an operator meets it: the keyboard, typing into the folder box, the folder picker,
// and what a screen reader hears.

#include <QApplication>
#include <QDirIterator>

#include "panelflash/ui/ClipPainter.h"
#include "tests/panelflash_ui/PanelflashFixture.h"
#include "tests/support/DrawnText.h"

// Q_OBJECT and the moc include at the end are what let QTest find the private slots as test
// functions.
class PanelflashUseTest : public PanelflashFixture {
    Q_OBJECT

    void ShowActive() {
        m_dialog->show();
        // Key clicks only reach the focus widget of an active window. The keyboard tests therefore
        // show the dialog and wait for activation before pressing anything.
        QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    }
    // Makes the folder and returns it in native form with a trailing separator. That is the form
    // the folder box is compared against after a pick.
    QString Folder(const QString& name) {
        QDir(m_work.path()).mkpath(name);
        return QDir::toNativeSeparators(m_work.filePath(name)) + kSep;
    }

  private slots:
    // The rows give the focused control, whether Enter should raise the "Update?" box, whether the
    // dialog should close, and the Detail caption afterwards. Start, the port list and the folder
    // box all lead to the default button, Start. Focusing Detail toggles its caption to "<<".
    void enterPressesTheFocusedButtonElseTheDefault_data() {
        QTest::addColumn<int>("focus");
        QTest::addColumn<bool>("asksToStart");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("detailCaption");
        QTest::newRow("Start") << int{IDOK_START} << true << false << "&Detail >>";
        QTest::newRow("Close") << int{IDCANCEL_CLOSE} << false << true << "&Detail >>";
        QTest::newRow("Detail") << int{IDC_DETAIL} << false << false << "&Detail <<";
        QTest::newRow("input port list") << int{IDC_IN_PORT} << true << false << "&Detail >>";
        QTest::newRow("folder box") << int{IDC_FOLDER} << true << false << "&Detail >>";
    }

    void enterPressesTheFocusedButtonElseTheDefault() {
        QFETCH(int, focus);
        QFETCH(bool, asksToStart);
        QFETCH(bool, closes);
        QFETCH(QString, detailCaption);
        Open();
        ShowActive();
        vx9kr::ControlById(*m_dialog, focus)->setFocus();
        // Only the boxes raised by this Enter are counted. Boxes from earlier in the test are left
        // out.
        const std::size_t boxesBefore = m_boxes.Boxes().size();
        if (asksToStart)
            m_boxes.Expect(QMessageBox::Cancel);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The bool widens to 0 or 1, so exactly one box is expected when Start is pressed and none
        // otherwise.
        QCOMPARE(m_boxes.Boxes().size() - boxesBefore, std::size_t{asksToStart});
        if (asksToStart)
            QCOMPARE(m_boxes.Boxes().back().title, QString("Update?"));
        QCOMPARE(m_dialog->isVisible(), !closes);
        QCOMPARE(Control<QPushButton>(IDC_DETAIL)->text(), detailCaption);
    }

    // The history holds the full update folder. Typing its beginning must bring the completion,
    // and a run with the completed text must find all five files.
    void typedBeginningIsCompletedFromTheHistoryAndUsed() {
        const QString folder = WriteUpdateFolder("update") + kSep;
        NewStore({{"FOLDER00", folder}});
        Open();
        SelectPorts();
        ShowActive();
        auto* box = Control<QComboBox>(IDC_FOLDER);
        box->setFocus();
        // chopped(4) drops the last four characters. For a folder ending in "update/", the typed
        // text ends in "upd", and the completer must supply the rest.
        QTest::keyClicks(box, folder.chopped(4));
        QCOMPARE(box->currentText(), folder);

        // The first Enter takes the completion, the second presses Start.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Ok answers the "Update?" box raised by the second Enter, so the run goes ahead.
        m_boxes.Expect(QMessageBox::Ok);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The run is polled for up to 20 seconds of wall time until the dialog reports it has
        // stopped.
        QTRY_VERIFY_WITH_TIMEOUT(!m_dialog->IsRunning(), 20000);
        QCOMPARE(Control<QLabel>(IDC_STATUS)->text(), QString("Complete!"));
        QCOMPARE(m_device->Files().size(), 5u);
        Close();
        // The folder actually used is saved under "Folder" when the dialog closes.
        QCOMPARE(Stored("Folder").toString(), folder);
    }

    // The typed text differs from the history entry only in letter case. It must not be replaced
    // by that entry, and the history entry itself must keep its own case.
    void typedTextIsKeptAsTyped() {
        NewStore({{"FOLDER00", "/media/FW/"}});
        Open();
        ShowActive();
        auto* box = Control<QComboBox>(IDC_FOLDER);
        box->setFocus();
        QTest::keyClicks(box, "/media/fw/");
        // Moving focus away from the box is what ends the editing before the text is read.
        Control<QComboBox>(IDC_IN_PORT)->setFocus();
        QCOMPARE(box->currentText(), QString("/media/fw/"));
        Close();
        QCOMPARE(Stored("Folder").toString(), QString("/media/fw/"));
        QCOMPARE(Stored("FOLDER00").toString(), QString("/media/FW/"));
    }

    // With an empty box the picker starts with nothing selected and cannot be accepted, and the
    // box stays empty.
    void emptyFolderBoxOpensThePickerWithNothingChosen() {
        Open();
        m_boxes.ExpectPicker("");
        m_dialog->OnBrowseFolder();
        QCOMPARE(m_boxes.LastPicker().chosen, QString());
        QVERIFY(!m_boxes.LastPicker().couldAccept);
        QCOMPARE(Control<QComboBox>(IDC_FOLDER)->currentText(), QString());
    }

    void pickerOpensAtTheShownFolderAndKeepsNothingOfItsOwn() {
        const QString chosen = Folder("chosen");
        const QString typed = Folder("typed");
        Open();
        // The first pick fills the box with the chosen folder in native form, with a trailing
        // separator.
        m_boxes.ExpectPicker(m_work.filePath("chosen"));
        m_dialog->OnBrowseFolder();
        QCOMPARE(Control<QComboBox>(IDC_FOLDER)->currentText(), chosen);

        // A picker remembers where it was last; this one must open where the box says.
        Control<QComboBox>(IDC_FOLDER)->setEditText(typed);
        // Here the picker's recorded selection must be the typed folder, not the one picked a
        // moment before.
        m_boxes.ExpectPicker("");
        m_dialog->OnBrowseFolder();
        QCOMPARE(m_boxes.LastPicker().chosen, m_work.filePath("typed"));
        QVERIFY(m_boxes.LastPicker().couldAccept);
        Close();

        // Every file written below the config path, hidden ones included, must lie in the
        // program's own settings folder. The picker must leave no settings of its own elsewhere.
        QStringList written;
        QDirIterator files(m_config.path(), QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
        while (files.hasNext())
            written << QDir(m_config.path()).relativeFilePath(files.next());
        for (const QString& file : written)
            QVERIFY2(file.startsWith("VELDRA VX9KR/"), qPrintable(written.join(", ")));
    }

    // Erasing with an empty folder box must neither drop nor rewrite the two stored history
    // entries.
    void adEraseWithAnEmptyFolderBoxKeepsTheHistory() {
        vx9kr::sim::LcdCpuBehaviour behaviour;
        // The device starts with one file, so the erase has something to remove.
        behaviour.initialFiles = {{"hq200100.pgm", Firmware(10, 1)}};
        Simulated(behaviour);
        NewStore({{"FOLDER00", "/fw/a/"}, {"FOLDER01", "/fw/b/"}});
        // The ini written beside the program sets AD3Erase in its Setup section.
        Open("[Setup]\nAD3Erase=1\n");
        SelectPorts();
        m_boxes.Expect(QMessageBox::Ok);
        m_dialog->OnEraseAd();
        QTRY_VERIFY_WITH_TIMEOUT(!m_dialog->IsRunning(), 20000);
        QCOMPARE(Control<QLabel>(IDC_STATUS)->text(), QString("Complete!"));
        QCOMPARE(Control<QComboBox>(IDC_FOLDER)->count(), 2);
        Close();
        QCOMPARE(Stored("FOLDER00").toString(), QString("/fw/a/"));
        QCOMPARE(Stored("FOLDER01").toString(), QString("/fw/b/"));
    }

    void openedClipShowsItsFirstFrame() {
        Open();
        m_dialog->OpenAnimation(LCD_CLIP_COPYING);
        const QImage shown = Control<QLabel>(IDC_ANIMATION)->pixmap().toImage();
        // QImage equality also compares the pixel format, so the label's image is converted to the
        // format PaintClipPicture's result is compared in.
        QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 PaintClipPicture(LCD_CLIP_COPYING, 0));
        m_dialog->ShowAnimationFrame(9);
        QCOMPARE(Control<QLabel>(IDC_ANIMATION)
                     ->pixmap()
                     .toImage()
                     .convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 PaintClipPicture(LCD_CLIP_COPYING, 9));
        // Closing the clip must leave the label with no picture at all.
        m_dialog->CloseAnimation();
        QVERIFY(Control<QLabel>(IDC_ANIMATION)->pixmap().isNull());
    }

    void everyControlHasItsAccessibleName_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        QTest::newRow("1000") << int{IDC_IN_PORT} << "Input Port";
        QTest::newRow("1001") << int{IDC_OUT_PORT} << "Output Port";
        QTest::newRow("1002") << int{IDC_FOLDER} << "Load File";
        QTest::newRow("4") << int{IDC_BROWSE} << "...";
        QTest::newRow("1007") << int{IDC_STATUS} << "Status";
        QTest::newRow("1005") << int{IDC_PROGRESS} << "Progress";
        QTest::newRow("1008") << int{IDC_ANIMATION} << "Animation";
        QTest::newRow("1") << int{IDOK_START} << "Start";
        QTest::newRow("2") << int{IDCANCEL_CLOSE} << "Close";
        QTest::newRow("5") << int{IDC_ERASE_AD} << "Erase AD";
        // The Detail button's accessible name follows its caption, which still ends ">>" on a
        // freshly opened dialog.
        QTest::newRow("3") << int{IDC_DETAIL} << "Detail >>";
        QTest::newRow("1006") << int{IDC_LOG} << "Log";
    }

    void everyControlHasItsAccessibleName() {
        QFETCH(int, id);
        QFETCH(QString, name);
        Open();
        QCOMPARE(AccessibleNameOf(*vx9kr::ControlById(*m_dialog, id)), name);
    }

    // The status text reaches a screen reader as the label's accessible description. The
    // accessible name stays "Status", and ClearReport empties the description again.
    void aScreenReaderReadsTheStatusLine() {
        Open();
        m_dialog->SetStatus("MIDI error 10.", true, STATUS_ERROR.text, STATUS_ERROR.background);
        auto* status = Control<QLabel>(IDC_STATUS);
        QCOMPARE(AccessibleNameOf(*status), QString("Status"));
        QCOMPARE(AccessibleDescriptionOf(*status), QString("MIDI error 10."));
        m_dialog->ClearReport();
        QCOMPARE(AccessibleDescriptionOf(*status), QString());
    }

    void everyListIsFoundByItsLabel() {
        Open();
        // Each of the three lists must be announced by the label beside it, in this order.
        QCOMPARE(ListLabelsOf(*m_dialog), (QStringList{"Input Port", "Output Port", "Load File"}));
        m_boxes.ExpectPicker("");
        m_dialog->OnBrowseFolder();
        // The folder picker must present no labelled lists of its own.
        QCOMPARE(m_boxes.LastPicker().listLabels, QStringList{});
    }

    void theStatusLineDrawsNoTextCutAtItsEdges_data() {
        QTest::addColumn<QString>("text");
        // The rows grow from a short error to texts wider than the status line, the last one built
        // around a 60-character file name.
        QTest::newRow("an error") << "MIDI error 10.";
        QTest::newRow("no service")
            << "No MIDI service could be reached: there is no ALSA sequencer, and no JACK server "
               "is running.";
        QTest::newRow("a missing library")
            << "No MIDI service could be reached: libjack.so.0: cannot open shared object file: "
               "No such file or directory";
        QTest::newRow("a long file name")
            << "'" + QString(60, 'x') + ".bin' file copy... (Total 45% done.)";
    }

    // A text wider than the line shows as much of it as fits, and the whole of it is in the line's
    // tooltip, its description and the log.
    void theStatusLineDrawsNoTextCutAtItsEdges() {
        QFETCH(QString, text);
        Open();
        m_dialog->show();
        m_dialog->SetStatus(text.toStdString(), true, STATUS_ERROR.text, STATUS_ERROR.background);
        auto* status = Control<QLabel>(IDC_STATUS);
        // DrawnTextOf reports whether any text was painted and whether the painted text touches
        // each edge of the label. Touching an edge is what a cut glyph would show.
        const vx9kr::test::DrawnText drawn = vx9kr::test::DrawnTextOf(*status);
        QVERIFY(drawn.any);
        QVERIFY(!drawn.atLeft && !drawn.atRight && !drawn.atTop && !drawn.atBottom);
        QCOMPARE(AccessibleDescriptionOf(*status), text);
        // A tooltip appears only when the shown text is not the whole text, that is, when it was
        // shortened to fit.
        QCOMPARE(status->toolTip(), status->text() == text ? QString() : text);
        QVERIFY(Control<QPlainTextEdit>(IDC_LOG)->toPlainText().contains(text));
    }
};

QTEST_MAIN(PanelflashUseTest)
#include "PanelflashUseTest.moc"
