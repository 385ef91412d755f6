/*
 * Qt Test cases that drive the Panelflash dialog through the fixture. Open builds the dialog over
 * a settings store, an ini file and a MIDI service, Control finds its widgets by id, Close ends
 * it, and Stored reads what was saved. Tests that swap the service or the store do so before Open.
 * Each box the dialog will raise is queued on m_boxes before the call that raises it. Update and
 * AD erase runs go on a worker thread, so tests wait with QTRY_VERIFY_WITH_TIMEOUT for IsRunning
 * to turn false before checking the status, log, progress and simulated device.
 */
#include <sstream>

#include "panelflash/engine/LcdCommands.h"
#include "panelflash/ui/PanelflashTrace.h"
#include "platform/FileVerdict.h"
#include "platform/Paths.h"
#include "platform/midi/PortName.h"
#include "tests/panelflash_ui/PanelflashFixture.h"
#include "tests/support/ProcessResources.h"
#include "tests/support/ThrowingSendService.h"
#include "tests/support/TraceLines.h"
#include "tests/support/UnusualPortNames.h"

class PanelflashDlgTest : public PanelflashFixture {
    Q_OBJECT

  private slots:
    // On a first start the input list holds one port, yet neither list has a selection. The folder
    // history is empty, the window stops above the log, and the AD erase button is hidden.
    void firstStartShowsNothingChosen() {
        Open();
        QCOMPARE(Control<QComboBox>(IDC_IN_PORT)->count(), 1);
        QCOMPARE(Control<QComboBox>(IDC_IN_PORT)->currentIndex(), -1);
        QCOMPARE(Control<QComboBox>(IDC_OUT_PORT)->currentIndex(), -1);
        QCOMPARE(Control<QComboBox>(IDC_FOLDER)->count(), 0);
        QCOMPARE(Control<QComboBox>(IDC_FOLDER)->currentText(), QString());
        QCOMPARE(Control<QPushButton>(IDC_DETAIL)->text(), QString("&Detail >>"));
        QVERIFY(m_dialog->height() <= Control<QPlainTextEdit>(IDC_LOG)->y());
        QVERIFY(Control<QPushButton>(IDC_ERASE_AD)->isHidden());
        QCOMPARE(m_dialog->windowTitle(), QString("Panelflash"));
    }

    // Each row stores folders under FOLDERnn and gives what the combo box must list. A missing
    // number ends the read, names that differ only in case count once, and the list comes back
    // sorted.
    void history_data() {
        QTest::addColumn<QStringList>("stored");  // FOLDER00, FOLDER01, ... ("" leaves a gap)
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("gap ends the history") << QStringList{"A:\\1\\", "B:\\2\\", "", "D:\\4\\"}
                                              << QStringList{"A:\\1\\", "B:\\2\\"};
        QTest::newRow("same folder in other case")
            << QStringList{"C:\\FW\\", "c:\\fw\\"} << QStringList{"C:\\FW\\"};
        QTest::newRow("a folder inside another is another")
            << QStringList{"C:\\FW\\V2\\", "C:\\FW\\"} << QStringList{"C:\\FW\\", "C:\\FW\\V2\\"};
        QTest::newRow("sorted after a restart")
            << QStringList{"D:\\b\\", "C:\\a\\"} << QStringList{"C:\\a\\", "D:\\b\\"};
    }

    void history() {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, listed);
        std::map<std::string, QVariant> values;
        for (int i = 0; i < stored.size(); ++i) {
            // Empty entries write no key, so the gap row stores FOLDER00, FOLDER01 and FOLDER03.
            // Keys are zero-padded to two digits, so i = 3 gives "FOLDER03".
            if (!stored[i].isEmpty())
                values[QString("FOLDER%1").arg(i, 2, 10, QChar('0')).toStdString()] = stored[i];
        }
        NewStore(values);
        Open();
        QStringList shown;
        auto* folders = Control<QComboBox>(IDC_FOLDER);
        for (int i = 0; i < folders->count(); ++i)
            shown << folders->itemText(i);
        QCOMPARE(shown, listed);
        Close();
        // Saved in list order; whatever lies beyond the list is gone.
        for (int i = 0; i < 6; ++i) {
            const QVariant value = Stored(QString("FOLDER%1").arg(i, 2, 10, QChar('0')).toUtf8());
            if (i < listed.size()) {
                QCOMPARE(value.toString(), listed[i]);
            } else {
                QVERIFY2(!value.isValid(), qPrintable(value.toString()));
            }
        }
    }

#ifdef Q_OS_WIN
    // What the loader of an earlier kit left in the registry, put there with the registry's own
    // calls, is read as it is; and written back in the same kinds.
    void settingsLeftInTheRegistryAreReadAsTheyAre() {
        const vx9kr::test::RawSettings registry(m_app);
        const QString folder = QDir::toNativeSeparators(m_work.filePath("Kit Data/LCD")) + kSep;
        QVERIFY(registry.PutText(L"In", L"VX9KR Simulator"));
        QVERIFY(registry.PutText(L"Out", L"VX9KR Simulator"));
        QVERIFY(registry.PutText(L"Folder", folder.toStdWString()));
        QVERIFY(registry.PutText(L"FOLDER00", folder.toStdWString()));
        QVERIFY(registry.PutText(L"FOLDER01", L"D:\\VX9KR V1\\"));
        QVERIFY(registry.PutNumber(L"Detail", 0));
        m_settings = std::make_unique<vx9kr::SettingsStore>(m_app);
        Open();
        QCOMPARE(Control<QComboBox>(IDC_IN_PORT)->currentText(), QString("VX9KR Simulator"));
        QCOMPARE(Control<QComboBox>(IDC_OUT_PORT)->currentText(), QString("VX9KR Simulator"));
        auto* folders = Control<QComboBox>(IDC_FOLDER);
        QCOMPARE(folders->currentText(), folder);
        QCOMPARE(folders->itemText(1), QString("D:\\VX9KR V1\\"));
        QCOMPARE(Control<QPushButton>(IDC_DETAIL)->text(), QString("&Detail <<"));
        Close();
        for (const wchar_t* text : {L"In", L"Out", L"Folder", L"FOLDER00", L"FOLDER01"})
            QCOMPARE(registry.TypeOf(text), DWORD{REG_SZ});
        QCOMPARE(registry.TypeOf(L"Detail"), DWORD{REG_DWORD});
    }
#endif

    void historyKeepsTheTop99() {
        Open();
        for (int i = 0; i < 120; ++i)
            m_dialog->AddFolderToHistory("F:\\" + std::to_string(i) + "\\");
        QCOMPARE(Control<QComboBox>(IDC_FOLDER)->currentText(), QString("F:\\119\\"));
        Close();
        QCOMPARE(Stored("FOLDER00").toString(), QString("F:\\119\\"));
        QCOMPARE(Stored("FOLDER98").toString(), QString("F:\\21\\"));
        QVERIFY(!Stored("FOLDER99").isValid());
    }

    // Detail 0 shows the log and any other value hides it and is saved back as 1. So the row "5 is
    // as 1" stores 5 and expects 1 after Close.
    void detail_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("logShown");
        QTest::addColumn<int>("saved");
        QTest::newRow("0 shows the log") << 0 << true << 0;
        QTest::newRow("1 hides it") << 1 << false << 1;
        QTest::newRow("5 is as 1") << 5 << false << 1;
    }

    void detail() {
        QFETCH(int, stored);
        QFETCH(bool, logShown);
        QFETCH(int, saved);
        NewStore({{"Detail", stored}});
        Open();
        const int logBottom = Control<QPlainTextEdit>(IDC_LOG)->geometry().bottom();
        // The window reaches below the log's bottom only when the log is shown.
        QCOMPARE(m_dialog->height() > logBottom, logShown);
        QCOMPARE(Control<QPushButton>(IDC_DETAIL)->text(),
                 QString(logShown ? "&Detail <<" : "&Detail >>"));
        Close();
        QCOMPARE(Stored("Detail").toInt(), saved);
    }

    void detailGeometryBothWays() {
        NewStore({{"Detail", 0}});
        Open();
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
        // The log's rectangle is taken in screen coordinates so it can be set against the frame
        // geometry, which includes the title bar.
        const QRect log(Control<QPlainTextEdit>(IDC_LOG)->mapToGlobal(QPoint(0, 0)),
                        Control<QPlainTextEdit>(IDC_LOG)->size());
        const auto windowBottom = [&] {
            const QRect frame = m_dialog->frameGeometry();
            return frame.top() + frame.height();
        };
        // Expanded, the window ends below the log by the same margin the log keeps from the
        // frame's left edge; collapsed, it ends at the log's top. Toggling twice must give back
        // the first height and label.
        QCOMPARE(windowBottom(),
                 log.top() + log.height() + (log.left() - m_dialog->frameGeometry().left()));
        m_dialog->OnDetail();
        QCOMPARE(windowBottom(), log.top());
        QCOMPARE(Control<QPushButton>(IDC_DETAIL)->text(), QString("&Detail >>"));
        m_dialog->OnDetail();
        QCOMPARE(windowBottom(),
                 log.top() + log.height() + (log.left() - m_dialog->frameGeometry().left()));
        QCOMPARE(Control<QPushButton>(IDC_DETAIL)->text(), QString("&Detail <<"));
    }

    // Only AD3Erase=1 shows the erase button. ExeMode is read as given and is 0 when the key or
    // the file is missing, while IniFile still names Panelflash.ini in the work folder.
    void iniFile_data() {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<bool>("eraseShown");
        QTest::addColumn<int>("mode");
        QTest::newRow("AD3Erase 1") << "[Setup]\nAD3Erase=1\n" << true << 0;
        QTest::newRow("AD3Erase 2") << "[Setup]\nAD3Erase=2\nExeMode=2\n" << false << 2;
        QTest::newRow("no key") << "[Setup]\nExeMode=1\n" << false << 1;
        QTest::newRow("no file") << "" << false << 0;
    }

    void iniFile() {
        QFETCH(QString, ini);
        QFETCH(bool, eraseShown);
        QFETCH(int, mode);
        Open(ini.toStdString());
        QCOMPARE(!Control<QPushButton>(IDC_ERASE_AD)->isHidden(), eraseShown);
        QCOMPARE(int{m_dialog->ExeMode()}, mode);
        QCOMPARE(QString::fromStdString(m_dialog->IniFile()), m_work.filePath("Panelflash.ini"));
    }

    // Only 0, 1 and 2 are taken and anything else gives 0. The values 65536 to 65538 are 0 to 2
    // plus 65536, so a value cut to 16 bits would pass as a mode, and 99999999999 does not fit in
    // an int.
    void iniExeModeTakesOnlyTheThreeModes_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("mode");
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("2") << "2" << 2;
        QTest::newRow("3") << "3" << 0;
        QTest::newRow("65536") << "65536" << 0;
        QTest::newRow("65537") << "65537" << 0;
        QTest::newRow("65538") << "65538" << 0;
        QTest::newRow("beyond INT_MAX") << "99999999999" << 0;
        QTest::newRow("negative") << "-1" << 0;
        QTest::newRow("text") << "copy" << 0;
    }

    void iniExeModeTakesOnlyTheThreeModes() {
        QFETCH(QString, value);
        QFETCH(int, mode);
        Open("[Setup]\nExeMode=" + value.toStdString() + "\n");
        QCOMPARE(int{m_dialog->ExeMode()}, mode);
    }

    void iniFileFromTheCommandLine() {
        QTemporaryDir current;
        // This file is written in lower case with spaces around the equals sign and still shows
        // the erase button. The work folder's ini says AD3Erase=0, so the file named on the
        // command line wins.
        std::ofstream(current.filePath("other.ini").toStdString()) << "[setup]\nad3erase = 1\n";
        const QString before = QDir::currentPath();
        // The relative name is resolved against the current folder while Open runs. The old folder
        // is restored before any check, since a failing QCOMPARE returns and would leave it
        // changed.
        QDir::setCurrent(current.path());
        Open("[Setup]\nAD3Erase=0\n", "other.ini");
        QDir::setCurrent(before);
        QCOMPARE(QString::fromStdString(m_dialog->IniFile()),
                 QDir::toNativeSeparators(current.filePath("other.ini")));
        QVERIFY(!Control<QPushButton>(IDC_ERASE_AD)->isHidden());
    }

    // A saved name selects the first port it matches, ignoring case, either whole or as the start
    // of a longer name. An exact match comes first, so "USB MIDI" is chosen over "USB MIDI 2",
    // which is listed ahead of it. An empty saved name selects nothing.
    void savedPortIsFoundByItsBeginning_data() {
        QTest::addColumn<QStringList>("ports");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("selected");
        QTest::newRow("equal name first") << QStringList{"USB MIDI 2", "USB MIDI"} << "USB MIDI"
                                          << "USB MIDI";
        QTest::newRow("longer name") << QStringList{"USB MIDI 2"} << "usb midi"
                                     << "USB MIDI 2";
        QTest::newRow("empty selects nothing") << QStringList{"USB MIDI"} << ""
                                               << "";
        QTest::newRow("twins: the first") << QStringList{"Twin", "Twin"} << "Twin"
                                          << "Twin";
    }

    void savedPortIsFoundByItsBeginning() {
        QFETCH(QStringList, ports);
        QFETCH(QString, saved);
        QFETCH(QString, selected);
        std::vector<std::string> names;
        for (const QString& port : ports)
            names.push_back(port.toStdString());
        m_service = std::make_unique<vx9kr::test::ListedPortsService>(names, names);
        NewStore({{"In", saved}, {"Out", saved}});
        Open();
        auto* in = Control<QComboBox>(IDC_IN_PORT);
        QCOMPARE(in->count(), ports.size());
        QCOMPARE(in->currentIndex() >= 0 ? in->currentText() : QString(), selected);
        if (!selected.isEmpty())
            QCOMPARE(in->currentIndex(), in->findText(selected));
        Close();
        // The listed name that was selected is what gets saved, so "usb midi" comes back as "USB
        // MIDI 2".
        QCOMPARE(Stored("In").toString(), selected);
    }

    void unusualPortNamesAreSavedAndFoundAgain_data() {
        QTest::addColumn<QByteArray>("listed");
        QTest::addColumn<QString>("shown");
        for (const vx9kr::test::UnusualPortName& port : vx9kr::test::UnusualPortNames()) {
            QTest::newRow(port.name)
                << QByteArray::fromStdString(port.listed) << QString::fromStdString(port.shown);
        }
    }

    // The link opens a port by the name the list shows, so a name that changes on its way through
    // the window and the store opens nothing on the next start.
    void unusualPortNamesAreSavedAndFoundAgain() {
        QFETCH(QByteArray, listed);
        QFETCH(QString, shown);
        // "Other MIDI" takes index 0, so the unusual name sits at index 1 and the port that was
        // opened can be told apart by its index.
        const std::vector<std::string> names{"Other MIDI",
                                             vx9kr::midi::StablePortName(listed.toStdString())};
        m_service = std::make_unique<vx9kr::test::ListedPortsService>(names, names);
        Open();
        for (const int id : {IDC_IN_PORT, IDC_OUT_PORT}) {
            auto* list = Control<QComboBox>(id);
            list->setCurrentIndex(list->findText(shown));
        }
        Close();
        // Both lists must save the name exactly as shown and select it again on the next Open.
        QCOMPARE(Stored("In").toString(), shown);
        QCOMPARE(Stored("Out").toString(), shown);

        Open();
        QCOMPARE(Control<QComboBox>(IDC_IN_PORT)->currentText(), shown);
        QCOMPARE(Control<QComboBox>(IDC_OUT_PORT)->currentText(), shown);
        m_boxes.Expect(QMessageBox::Ok);
        m_dialog->OnOK();
        QCOMPARE(Control<QLabel>(IDC_STATUS)->text(), QString("MIDI port open error."));
        auto& service = static_cast<vx9kr::test::ListedPortsService&>(*m_service);
        // Though the status reports a port open error, the output asked for is index 1, the
        // unusual name, not "Other MIDI".
        QCOMPARE(service.OpenedOutputs(), std::vector<int>{1});
    }

    void noPortsStillLetsStartBeTried() {
        m_service = std::make_unique<vx9kr::test::ListedPortsService>(std::vector<std::string>{},
                                                                      std::vector<std::string>{});
        Open();
        QCOMPARE(Control<QComboBox>(IDC_IN_PORT)->count(), 0);
        // Start stays enabled with empty lists. The attempt fails through the usual path: error
        // status and colours, no run, and Start still usable.
        QVERIFY(Control<QPushButton>(IDOK_START)->isEnabled());
        m_boxes.Expect(QMessageBox::Ok);
        m_dialog->OnOK();
        QCOMPARE(Control<QLabel>(IDC_STATUS)->text(), QString("MIDI port open error."));
        QCOMPARE(m_dialog->StatusColours(), STATUS_ERROR);
        QVERIFY(!m_dialog->IsRunning());
        QVERIFY(Control<QPushButton>(IDOK_START)->isEnabled());
    }

    void aServiceThatReachesNoPortSaysWhyInTheStatusLine() {
        auto service = std::make_unique<vx9kr::test::ListedPortsService>(
            std::vector<std::string>{}, std::vector<std::string>{});
        const std::string why =
            "No MIDI service could be reached: there is no ALSA sequencer, "
            "and no JACK server is running.";
        // The service's problem text becomes the status line's accessible description and is
        // written to the log, followed by a newline.
        service->SetProblem(why);
        m_service = std::move(service);
        Open();
        QCOMPARE(AccessibleDescriptionOf(*Control<QLabel>(IDC_STATUS)),
                 QString::fromStdString(why));
        QCOMPARE(m_dialog->StatusColours(), STATUS_ERROR);
        QCOMPARE(Control<QPlainTextEdit>(IDC_LOG)->toPlainText(),
                 QString::fromStdString(why + "\n"));
    }

    void logIsTrimmedByWholeLinesFromTheTop() {
        Open();
        // Each line begins with its zero-padded number, so the first line left shows how many were
        // cut: the first 99 go.
        const QString line(100, 'x');
        std::string text;
        for (int i = 0; i < 294; ++i)
            text += QString("%1").arg(i, 3, 10, QChar('0')).toStdString() +
                    line.mid(3).toStdString() + "\n";
        text += std::string(13, 'y');  // 294 lines of 102 and 13 more: 30001 characters
        m_dialog->AppendLog(text);
        m_dialog->AppendLog("z");
        auto* log = Control<QPlainTextEdit>(IDC_LOG);
        // 98 lines make 9996 characters, 99 lines 10098: the first 99 go.
        QVERIFY(log->document()->firstBlock().text().startsWith("099"));
        // The 99 cut lines leave 195 numbered lines, plus the unfinished last one that "z" joins
        // to give "yz".
        QCOMPARE(log->document()->blockCount(), 294 - 99 + 1);
        QVERIFY(log->document()->lastBlock().text().endsWith("yz"));
    }

    void logLinesAndStatusLineBreaks() {
        Open();
        // The log is emptied first. SetStatus also writes its text to the log, with a newline only
        // when its second argument is true, so "Status check." runs into "Done." while the label
        // shows only the latest text.
        m_dialog->ClearReport();
        m_dialog->AppendLog("two\nwords");
        m_dialog->SetStatus("Status check.", false, STATUS_NORMAL.text, STATUS_NORMAL.background);
        m_dialog->SetStatus("Done.", true, STATUS_NORMAL.text, STATUS_NORMAL.background);
        QCOMPARE(LogText(), QString("two\nwordsStatus check.Done.\n"));
        QCOMPARE(Control<QLabel>(IDC_STATUS)->text(), QString("Done."));
    }

    void statusColoursAndTheirBrush() {
        Open();
        // Setting the same colours twice makes one brush, and a change of colours makes another.
        // SetStatusText changes only the text and keeps the colours.
        const int made = m_dialog->BrushCreations();
        m_dialog->SetStatus("a", true, STATUS_ERROR.text, STATUS_ERROR.background);
        m_dialog->SetStatus("b", true, STATUS_ERROR.text, STATUS_ERROR.background);
        QCOMPARE(m_dialog->BrushCreations(), made + 1);
        QCOMPARE(m_dialog->StatusColours(), STATUS_ERROR);
        const QPalette palette = Control<QLabel>(IDC_STATUS)->palette();
        QCOMPARE(palette.color(QPalette::Window), QColor(255, 0, 0));
        QCOMPARE(palette.color(QPalette::WindowText), QColor(255, 255, 0));
        m_dialog->SetStatus("c", true, STATUS_SUCCESS.text, STATUS_SUCCESS.background);
        QCOMPARE(m_dialog->BrushCreations(), made + 2);
        m_dialog->SetStatusText("d");
        QCOMPARE(m_dialog->StatusColours(), STATUS_SUCCESS);
        QCOMPARE(Control<QLabel>(IDC_STATUS)->text(), QString("d"));
    }

    void cancelInTheQuestionChangesNothing() {
        Open();
        SelectPorts();
        m_dialog->AppendLog("kept\n");
        // The question defaults to Cancel. Answering with Cancel must leave the log, the run state
        // and the device untouched.
        m_boxes.Expect(QMessageBox::Cancel);
        m_dialog->OnOK();
        QCOMPARE(m_boxes.Boxes().back().text, QString("Start LCD firmware update?"));
        QCOMPARE(m_boxes.Boxes().back().title, QString("Update?"));
        QCOMPARE(m_boxes.Boxes().back().icon, QMessageBox::Question);
        QCOMPARE(m_boxes.Boxes().back().defaultButton, QMessageBox::Cancel);
        QCOMPARE(LogText(), QString("kept\n"));
        QVERIFY(!m_dialog->IsRunning());
        QVERIFY(m_device->Requests().empty());
    }

    void updateRunsToComplete() {
        Open();
        SelectPorts();
        // The folder is typed without a trailing separator; after the run it heads the history
        // with kSep added. OnOK returns while the worker goes on, hence IsRunning is true right
        // after.
        const QString folder = WriteUpdateFolder("update");
        Control<QComboBox>(IDC_FOLDER)->setEditText(folder);
        m_boxes.Expect(QMessageBox::Ok);
        m_dialog->OnOK();
        QVERIFY(m_dialog->IsRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!m_dialog->IsRunning(), 20000);
        QCOMPARE(Control<QLabel>(IDC_STATUS)->text(), QString("Complete!"));
        QCOMPARE(m_dialog->StatusColours(), STATUS_SUCCESS);
        QCOMPARE(Control<QProgressBar>(IDC_PROGRESS)->value(), 100);
        QCOMPARE(Control<QComboBox>(IDC_FOLDER)->itemText(0), folder + kSep);
        QCOMPARE(Control<QComboBox>(IDC_FOLDER)->currentText(), folder + kSep);
        QVERIFY(LogText().startsWith("Start.\nOUT : VX9KR Simulator\nIN : VX9KR Simulator\n"));
        QVERIFY(LogText().endsWith("Update mode exit.\nComplete!\n"));
        QVERIFY(Control<QPushButton>(IDOK_START)->isEnabled());
        QCOMPARE(m_device->Files().size(), 5u);
        QCOMPARE(m_device->Files().at("fxt60001.bin"), Firmware(7000, 4));
        QVERIFY(Control<QLabel>(IDC_ANIMATION)->pixmap().isNull());
    }

    // The program's trace, wired to the window as the program wires it, ends a run with its
    // outcome: the step that failed by its name, and the status line's last text.
    void theTraceEndsARunWithItsOutcome_data() {
        QTest::addColumn<bool>("checksumRefused");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("complete") << false << "outcome: success: Complete!";
        QTest::newRow("checksum refused")
            << true << "outcome: failed at checksum: CheckSum error : Bad sum.";
    }

    void theTraceEndsARunWithItsOutcome() {
        QFETCH(bool, checksumRefused);
        QFETCH(QString, outcome);
        // A refusal of the checksum command makes the run fail at that step, with the status text
        // that ends the outcome line.
        vx9kr::sim::LcdCpuBehaviour behaviour;
        if (checksumRefused)
            behaviour.refusals.push_back({LCD_CMD_CHECKSUM, std::nullopt, "Bad sum"});
        Simulated(behaviour);
        const std::filesystem::path file = m_work.filePath("trace.txt").toStdString();
        // The trace file is removed first so that only this run's lines are read.
        std::filesystem::remove(file);
        std::ostringstream said;
        QString status;
        {
            const vx9kr::ProgramTrace trace(file.string(), "Panelflash", "1.2.3", said);
            m_service = trace.Wrap(std::move(m_service));
            Open();
            TraceRuns(*m_dialog, trace);
            SelectPorts();
            Control<QComboBox>(IDC_FOLDER)->setEditText(WriteUpdateFolder("traced"));
            m_boxes.Expect(QMessageBox::Ok);
            m_dialog->OnOK();
            QTRY_VERIFY_WITH_TIMEOUT(!m_dialog->IsRunning(), 20000);
            status = Control<QLabel>(IDC_STATUS)->text();
            CloseDialog();
            m_service.reset();
        }
        // Nothing may be written to the stream given to the trace.
        QCOMPARE(said.str(), std::string());
        const std::vector<std::string> lines = vx9kr::test::TraceLines(file, "Panelflash");
        QVERIFY(lines.size() > 4);
        QCOMPARE(lines.front(), std::string("program Panelflash 1.2.3"));
        QCOMPARE(lines[lines.size() - 2], outcome.toStdString());
        QVERIFY2(outcome.endsWith(": " + status), qPrintable(status));
        QCOMPARE(lines.back(), std::string("end"));
    }

    // Twenty updates in one window, as an operator with many devices does them: after the last
    // the process holds no more threads or open files than after the fifth, nor more memory.
    void twentyUpdatesInOneWindowLeaveNothingBehind() {
        if (!vx9kr::test::kProcessResourcesReadable)
            QSKIP("reads what the process holds from /proc");
        // The fifth run is the baseline rather than the start, so whatever the first runs set up
        // once does not count as growth. Each run asks its own question, hence one Expect per run.
        constexpr int kRuns = 20, kWarmUpRuns = 5;
        Open();
        SelectPorts();
        Control<QComboBox>(IDC_FOLDER)->setEditText(WriteUpdateFolder("update"));
        vx9kr::test::ProcessResources afterWarmUp;
        for (int run = 1; run <= kRuns; ++run) {
            m_boxes.Expect(QMessageBox::Ok);
            m_dialog->OnOK();
            QTRY_VERIFY_WITH_TIMEOUT(!m_dialog->IsRunning(), 20000);
            QCOMPARE(Control<QLabel>(IDC_STATUS)->text(), QString("Complete!"));
            if (run == kWarmUpRuns)
                afterWarmUp = vx9kr::test::HeldNow();
        }
        const vx9kr::test::ProcessResources afterLast = vx9kr::test::HeldNow();
        const std::string figures =
            vx9kr::test::DescribeRuns(kWarmUpRuns, afterWarmUp, kRuns, afterLast);
        qInfo("%s", figures.c_str());
        QVERIFY2(vx9kr::test::HoldsNoMore(afterLast, afterWarmUp), figures.c_str());
        QCOMPARE(m_device->Files().size(), 5u);
    }

    void duringARunInputsAreOffAndCloseIsRefused() {
        // No AD firmware: the run stops at its warning, which the test answers when it has looked.
        Open("[Setup]\nAD3Erase=1\n");
        SelectPorts();
        // This answers the "Erase?" question. The later warning has no answer queued yet, so the
        // run stays held on it while the checks below run.
        m_boxes.Expect(QMessageBox::Ok);
        m_dialog->OnEraseAd();
        QCOMPARE(m_boxes.Boxes().back().title, QString("Erase?"));
        // Ends in a full-width question mark where the box's fonts have one, else in "?".
        const BoxAnswerer::Seen question = m_boxes.Boxes().back();
        const QString asked = question.text;
        QCOMPARE(asked.chopped(1), QString("Erase AD Firmware.\nAre you sure"));
        QVERIFY(asked.back() == QChar(0xFF1F) || asked.back() == QChar('?'));
        for (QChar c : asked)
            QVERIFY2(c == '\n' || QFontMetrics(question.font).inFont(c), qPrintable(asked));
        QVERIFY(m_dialog->IsRunning());
        // Every input except Detail is off while a run is held.
        for (int id : {IDOK_START, IDCANCEL_CLOSE, IDC_BROWSE, IDC_FOLDER, IDC_OUT_PORT,
                       IDC_IN_PORT, IDC_ERASE_AD}) {
            QVERIFY2(!vx9kr::ControlById(*m_dialog, id)->isEnabled(),
                     qPrintable(QString::number(id)));
        }
        QVERIFY(Control<QPushButton>(IDC_DETAIL)->isEnabled());
        m_dialog->show();
        // Reject, Escape and close are each refused during the run, so the window stays visible,
        // while Detail still works.
        m_dialog->reject();
        QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
        m_dialog->close();
        QVERIFY(m_dialog->isVisible());
        m_dialog->OnDetail();
        // This is queued while the warning is already up; the polling timer finds and answers it,
        // letting the run end with a "Not found" warning.
        m_boxes.Expect(QMessageBox::Ok);
        QTRY_VERIFY_WITH_TIMEOUT(!m_dialog->IsRunning(), 20000);
        QCOMPARE(m_boxes.Boxes().back().title, QString("Not found"));
        QCOMPARE(m_boxes.Boxes().back().icon, QMessageBox::Warning);
        QCOMPARE(Control<QLabel>(IDC_STATUS)->text(), QString("AD Firmware not found."));
        for (int id : {IDOK_START, IDCANCEL_CLOSE, IDC_BROWSE, IDC_FOLDER, IDC_OUT_PORT,
                       IDC_IN_PORT, IDC_ERASE_AD}) {
            QVERIFY(vx9kr::ControlById(*m_dialog, id)->isEnabled());
        }
        m_dialog->reject();
        QVERIFY(!m_dialog->isVisible());
    }

    void adEraseRunsToComplete() {
        vx9kr::sim::LcdCpuBehaviour behaviour;
        // The device starts with an AD file and the erase must leave none. The typed folder
        // already ends in a separator, so it goes to the top of the history as typed.
        behaviour.initialFiles = {{"hq200100.pgm", Firmware(10, 1)}};
        Simulated(behaviour);
        Open("[Setup]\nAD3Erase=1\n");
        SelectPorts();
        Control<QComboBox>(IDC_FOLDER)->setEditText("E:\\fw\\");
        m_boxes.Expect(QMessageBox::Ok);
        m_dialog->OnEraseAd();
        QTRY_VERIFY_WITH_TIMEOUT(!m_dialog->IsRunning(), 20000);
        QCOMPARE(LogText(), QString("Start.\nOUT : VX9KR Simulator\nIN : VX9KR Simulator\n"
                                    "AD Firmware found.\nAD erase start.\nOK.\nComplete!\n"));
        QCOMPARE(m_dialog->StatusColours(), STATUS_SUCCESS);
        QCOMPARE(Control<QProgressBar>(IDC_PROGRESS)->value(), 100);
        QCOMPARE(Control<QComboBox>(IDC_FOLDER)->itemText(0), QString("E:\\fw\\"));
        QVERIFY(m_device->Files().empty());
    }

    void hiddenEraseButtonStaysHiddenAfterARun() {
        Open();
        SelectPorts();
        // A folder that does not exist stops the run with a not-found status before progress
        // reaches 100. With no AD3Erase in the ini, the erase button stays hidden afterwards too.
        Control<QComboBox>(IDC_FOLDER)->setEditText(m_work.filePath("missing"));
        m_boxes.Expect(QMessageBox::Ok);
        m_dialog->OnOK();
        QTRY_VERIFY_WITH_TIMEOUT(!m_dialog->IsRunning(), 20000);
        QCOMPARE(Control<QLabel>(IDC_STATUS)->text(), QString("Update file not found."));
        QVERIFY(Control<QPushButton>(IDC_ERASE_AD)->isHidden());
        QVERIFY(Control<QProgressBar>(IDC_PROGRESS)->value() < 100);
    }

    void fileTheKitsListRefusesStopsTheRunBeforeTheDeviceIsTouched() {
        Open();
        SelectPorts();
        const QString lcd = WriteUpdateFolder("Data/LCD");
        // A SHA256SUMS in Data, the LCD folder's parent, lists each of the five files as LCD/name
        // with its digest. kt4w0200.bin is rewritten after the list is made, so its digest no
        // longer matches.
        std::string list;
        for (const char* name :
             {"qrx41m.bin", "kt4w0200.bin", "pix70001.bin", "fxt60001.bin", "hq200001.pgm"}) {
            const auto digest = vx9kr::FileDigest((lcd + "/" + name).toStdString());
            QVERIFY(digest);
            list += vx9kr::DigestToHex(*digest) + "  LCD/" + name + "\n";
        }
        WriteFile(m_work.filePath("Data/SHA256SUMS"), Bytes(list.begin(), list.end()));
        WriteFile(lcd + "/kt4w0200.bin", Firmware(100, 3));
        Control<QComboBox>(IDC_FOLDER)->setEditText(lcd);
        m_boxes.Expect(QMessageBox::Ok);
        m_dialog->OnOK();
        QTRY_VERIFY_WITH_TIMEOUT(!m_dialog->IsRunning(), 20000);

        const QString why("'LCD/kt4w0200.bin' does not match SHA256SUMS.");
        // Cut to the line's width, the whole of it in the line's tooltip.
        auto* status = Control<QLabel>(IDC_STATUS);
        QCOMPARE(status->text() == why ? status->text() : status->toolTip(), why);
        QCOMPARE(m_dialog->StatusColours(), STATUS_ERROR);
        // The list path goes through the program's own path conversion so it compares in the form
        // the log writes it.
        const QString listPath = QString::fromStdString(vx9kr::PathToText(
            vx9kr::PathFromText(m_work.filePath("Data/SHA256SUMS").toStdString())));
        QVERIFY2(LogText().endsWith(why + "\nList : " + listPath + "\n"), qPrintable(LogText()));
        // The mismatch is found before any request, so the device gets none and never enters
        // update mode.
        QVERIFY(m_device->Requests().empty());
        QVERIFY(!m_device->InUpdateMode());
    }

    void workerThatCannotStartClosesThePorts() {
        Open();
        SelectPorts();
        // The starter throws as a thread start does when the system lacks resources. The run must
        // fail with an error status and give the ports back.
        m_dialog->SetThreadStarter([](CPanelflashDlg::WorkerBody) -> std::unique_ptr<std::thread> {
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        });
        m_boxes.Expect(QMessageBox::Ok);
        m_dialog->OnOK();
        QCOMPARE(Control<QLabel>(IDC_STATUS)->text(), QString("Worker thread start error."));
        QCOMPARE(m_dialog->StatusColours(), STATUS_ERROR);
        QVERIFY(!m_dialog->IsRunning());
        QVERIFY(Control<QPushButton>(IDOK_START)->isEnabled());
        // The ports were given back: the service lets them be opened again.
        auto input = m_service->OpenInput(0, [](const vx9kr::midi::ReceivedBuffer&) {});
        QVERIFY(static_cast<bool>(input));
    }

    void exceptionOnTheWorkerFailsTheRun_data() {
        QTest::addColumn<bool>("update");
        QTest::newRow("update") << true;
        QTest::newRow("AD erase") << false;
    }

    // The first message sent throws, on the worker's thread: the run fails, the program goes on.
    void exceptionOnTheWorkerFailsTheRun() {
        QFETCH(bool, update);
        // The wrapper makes the first send throw. Row "update" starts with OnOK and the other with
        // OnEraseAd, which AD3Erase=1 allows. The log ends with the status and the exception's
        // name, and no request reaches the device.
        m_service = std::make_unique<vx9kr::test::ThrowingSendService>(std::move(m_service));
        Open("[Setup]\nAD3Erase=1\n");
        SelectPorts();
        Control<QComboBox>(IDC_FOLDER)->setEditText(WriteUpdateFolder("update"));
        m_boxes.Expect(QMessageBox::Ok);
        if (update)
            m_dialog->OnOK();
        else
            m_dialog->OnEraseAd();
        QTRY_VERIFY_WITH_TIMEOUT(!m_dialog->IsRunning(), 20000);
        QCOMPARE(Control<QLabel>(IDC_STATUS)->text(), QString("Run stopped by an internal error."));
        QCOMPARE(m_dialog->StatusColours(), STATUS_ERROR);
        QVERIFY(LogText().endsWith("Run stopped by an internal error.\n  std::bad_alloc\n"));
        QVERIFY(Control<QPushButton>(IDOK_START)->isEnabled());
        QVERIFY(m_device->Requests().empty());
    }

    void browsedFolderGoesToTheTopOfTheHistory() {
        // The history starts with fw. The picker chooses fw/V2 beneath it, which goes to the top
        // in native separators with kSep added and pushes fw to second.
        NewStore({{"FOLDER00", m_work.filePath("fw") + kSep}});
        QDir(m_work.path()).mkpath("fw/V2");
        Open();
        m_boxes.ExpectPicker(m_work.filePath("fw/V2"));
        m_dialog->OnBrowseFolder();
        auto* folders = Control<QComboBox>(IDC_FOLDER);
        QCOMPARE(folders->count(), 2);
        QCOMPARE(folders->itemText(0), QDir::toNativeSeparators(m_work.filePath("fw/V2")) + kSep);
        QCOMPARE(folders->currentText(), folders->itemText(0));
        QCOMPARE(folders->itemText(1), m_work.filePath("fw") + kSep);

        // Cancelled: the folder box keeps its text.
        m_boxes.ExpectPicker("");
        m_dialog->OnBrowseFolder();
        QCOMPARE(folders->currentText(), folders->itemText(0));
        QCOMPARE(m_boxes.LastPicker().chosen, m_work.filePath("fw/V2"));
    }
};

QTEST_MAIN(PanelflashDlgTest)
#include "PanelflashDlgTest.moc"
