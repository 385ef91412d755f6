/*
 * Drives the Coreflash dialog through CoreflashFixture, with a simulated MIDI service and Main CPU
 * on a virtual clock, and with message boxes and file pickers answered by script. Each test sets
 * up the listed ports, a settings store and an image file before Open builds the dialog. It then
 * acts through OnLoad, OnBrowse, key clicks or close, and checks the status line, the controls,
 * the stored settings and the simulated device's memory. PaintLog watches a label as an event
 * filter and records when each paint happened in virtual time, so a test can show the window was
 * still served while a load waited on the device.
 */
#include <QAction>
#include <QApplication>
#include <QTimer>
#include <fstream>
#include <sstream>

#include "coreflash/ui/CoreflashTrace.h"
#include "platform/midi/PortName.h"
#include "tests/coreflash_ui/CoreflashFixture.h"
#include "tests/support/DelayedAction.h"
#include "tests/support/DrawnText.h"
#include "tests/support/ProcessResources.h"
#include "tests/support/TraceLines.h"
#include "tests/support/UnusualPortNames.h"

using namespace std::chrono_literals;
using vx9kr::sim::MainCpuRequest;

namespace {

// Notes the virtual time of each paint of a label since the log was made, and the text it
// painted.
class PaintLog final : public QObject {
  public:
    // One paint: the virtual time since the log was made, and the label's text at that moment.
    struct Paint {
        std::chrono::milliseconds at;
        QString text;
    };

    // The start is taken at construction, so every recorded time is relative to when the log was
    // made, not to the clock's origin.
    PaintLog(vx9kr::Clock& clock, QLabel& label) : m_clock(clock), m_start(clock.Now()) {
        label.installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            m_paints.push_back(
                {std::chrono::duration_cast<std::chrono::milliseconds>(m_clock.Now() - m_start),
                 static_cast<QLabel*>(watched)->text()});
        }
        // Returning false lets the paint reach the label as usual; the filter only watches.
        return false;
    }
    // True if any recorded paint of exactly this text falls in [from, to): from is included, to is
    // not.
    bool PaintedWithin(const QString& text, std::chrono::milliseconds from,
                       std::chrono::milliseconds to) const {
        return std::any_of(m_paints.begin(), m_paints.end(), [&](const Paint& paint) {
            return paint.text == text && paint.at >= from && paint.at < to;
        });
    }

  private:
    vx9kr::Clock& m_clock;
    const vx9kr::Clock::Duration m_start;
    std::vector<Paint> m_paints;
};

}  // namespace

class CoreflashDlgTest : public CoreflashFixture {
    Q_OBJECT

  private slots:
    void firstStartShowsNothingChosen() {
        Open();
        QCOMPARE(m_dialog->windowTitle(), QString("Version up Program for VX9KR"));
        // One input port is listed, yet none is chosen when nothing was saved.
        QCOMPARE(Control<QComboBox>(IDC_IN_PORT)->count(), 1);
        QCOMPARE(Control<QComboBox>(IDC_IN_PORT)->currentIndex(), -1);
        QCOMPARE(Control<QComboBox>(IDC_OUT_PORT)->currentIndex(), -1);
        QCOMPARE(Control<QLineEdit>(IDC_FILE)->text(), QString());
        QCOMPARE(Status(), QString());
        auto* bar = Control<QProgressBar>(IDC_PROGRESS);
        QCOMPARE(bar->minimum(), 0);
        // Before any load the bar runs from 0 to 35; a complete load sets it to 0 to 1.
        QCOMPARE(bar->maximum(), 35);
        QCOMPARE(bar->value(), 0);
        // Load is the default button, so Enter presses it unless another button has the focus.
        QVERIFY(Control<QPushButton>(IDC_LOAD)->isDefault());
        // The window offers only a close button.
        QVERIFY(!(m_dialog->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(m_dialog->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(m_dialog->windowFlags() & Qt::WindowCloseButtonHint);
    }

    void aServiceThatReachesNoPortSaysWhyInTheStatusLine() {
        Listed({});
        const std::string why =
            "No MIDI service could be reached: there is no ALSA sequencer, "
            "and no JACK server is running.";
        // With no ports reachable, the service's own reason is shown verbatim in the status line.
        ListedService().SetProblem(why);
        Open();
        QCOMPARE(Control<QComboBox>(IDC_IN_PORT)->count(), 0);
        QCOMPARE(Status(), QString::fromStdString(why));
    }

    void savedNamesAreFoundByTheirBeginning_data() {
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("device");  // the device number that Load opens
        // Listed as the system numbers them: USB-MIDI is device 0, MIDI IN 2 device 1.
        QTest::newRow("beginning") << "MIDI"
                                   << "MIDI IN 2" << 1;
        // Matching ignores case: "usb-midi" selects "USB-MIDI", device 0.
        QTest::newRow("other case") << "usb-midi"
                                    << "USB-MIDI" << 0;
        // No listed name begins with "Other", so nothing is selected and Load tries device -1.
        QTest::newRow("no match") << "Other"
                                  << "" << -1;
        // An empty saved name selects nothing, rather than matching every port by its empty
        // beginning.
        QTest::newRow("empty") << ""
                               << "" << -1;
    }

    void savedNamesAreFoundByTheirBeginning() {
        QFETCH(QString, saved);
        QFETCH(QString, selected);
        QFETCH(int, device);
        Listed({"USB-MIDI", "MIDI IN 2"});
        const QString image = WriteImage("main.pgm", SmallImage());
        NewStore({{"Out", saved}, {"In", saved}, {"File", image}});
        Open();
        auto* out = Control<QComboBox>(IDC_OUT_PORT);
        // The list shows "MIDI IN 2" first although it is device 1, so the position in the list is
        // not the number that Load opens.
        QCOMPARE(out->itemText(0), QString("MIDI IN 2"));
        QCOMPARE(out->currentIndex() >= 0 ? out->currentText() : QString(), selected);
        // Here Load stops at opening the device, which is enough to see from OpenedOutputs which
        // device number it asked for.
        QCOMPARE(m_dialog->OnLoad(), LOAD_FAILED_OPEN_DEVICE);
        QCOMPARE(Status(), QString("Device open failed!!"));
        QCOMPARE(Status(), QString("Device open failed!!"));
        QCOMPARE(ListedService().OpenedOutputs(), std::vector<int>{device});
    }

    void anImageItsListDoesNotVouchForOpensNoPort() {
        Listed({"USB-MIDI"});
        // A folder of its own: the work folder is the other tests' too.
        QDir(m_work.path()).mkpath("listed");
        const QString image = WriteImage("listed/main.pgm", SmallImage());
        // A SHA256SUMS file beside the image names it with a digest of 64 "f" characters, which
        // does not match the image.
        const std::string list = std::string(64, 'f') + "  main.pgm\n";
        std::ofstream(m_work.filePath("listed/SHA256SUMS").toStdString(), std::ios::binary) << list;
        NewStore({{"Out", "USB-MIDI"}, {"In", "USB-MIDI"}, {"File", image}});
        Open();
        QCOMPARE(m_dialog->OnLoad(), LOAD_FAILED_FILE_CHECK);
        QCOMPARE(Status(), QString("File check error!!"));
        // The list is checked before any port is opened.
        QVERIFY(ListedService().OpenedOutputs().empty());
    }

    void unusualPortNamesAreSavedAndFoundAgain_data() {
        QTest::addColumn<QByteArray>("listed");
        QTest::addColumn<QString>("shown");
        for (const vx9kr::test::UnusualPortName& port : vx9kr::test::UnusualPortNames()) {
            QTest::newRow(port.name)
                << QByteArray::fromStdString(port.listed) << QString::fromStdString(port.shown);
        }
    }

    // What a close request saves is what the service lists, so that Flashguide can hand it to
    // Panelflash, whose link opens ports by their names.
    void unusualPortNamesAreSavedAndFoundAgain() {
        QFETCH(QByteArray, listed);
        QFETCH(QString, shown);
        // The unusual port's stable name is listed second, so Load opens it as device 1.
        Listed({"Other MIDI", vx9kr::midi::StablePortName(listed.toStdString())});
        const QString image = WriteImage("main.pgm", SmallImage());
        NewStore({{"File", image}});
        Open();
        m_dialog->show();
        for (const int id : {IDC_IN_PORT, IDC_OUT_PORT}) {
            auto* list = Control<QComboBox>(id);
            // Both lists are set to the port as the dialog shows it.
            list->setCurrentIndex(list->findText(shown));
        }
        QVERIFY(m_dialog->close());
        // The close request saves the shown text for both ports, and the reopened dialog must find
        // it again.
        QCOMPARE(Stored("In").toString(), shown);
        QCOMPARE(Stored("Out").toString(), shown);

        Open();
        QCOMPARE(Control<QComboBox>(IDC_IN_PORT)->currentText(), shown);
        QCOMPARE(Control<QComboBox>(IDC_OUT_PORT)->currentText(), shown);
        QCOMPARE(m_dialog->OnLoad(), LOAD_FAILED_OPEN_DEVICE);
        QCOMPARE(Status(), QString("Device open failed!!"));
        QCOMPARE(Status(), QString("Device open failed!!"));
        // The port found again by its saved name is opened as device 1.
        QCOMPARE(ListedService().OpenedOutputs(), std::vector<int>{1});
    }

    void browseShowsTheChosenFilesVersion() {
        PgmBuilder pgm = SmallImage();
        pgm.version = "V2.01";
        const QString first = WriteImage("first.pgm", SmallImage());
        const QString second = WriteImage("second.pgm", pgm);
        // 127 bytes, one short of the 128-byte header that PgmBuilder writes.
        const QString shortFile = WriteBytes("short.pgm", PgmBuilder::Bytes(127, 'x'));
        NewStore({{"File", first}});
        Open();
        // Opening with a saved file shows that file's version in the status line.
        QCOMPARE(Status(), QString("Load Version V1.20"));

        m_boxes.ExpectPicker("second");
        m_dialog->OnBrowse();
        // The picker opens at the current file, and its name is filled in.
        QCOMPARE(m_boxes.LastPicker().caption, QString("Open"));
        QCOMPARE(m_boxes.LastPicker().chosen, QDir::fromNativeSeparators(first));
        QCOMPARE(m_boxes.LastPicker().name, QString("first.pgm"));
        QCOMPARE(Control<QLineEdit>(IDC_FILE)->text(), second);
        QCOMPARE(Status(), QString("Load Version V2.01"));

        // Too short to have a version: the status line keeps what it had.
        m_boxes.ExpectPicker(shortFile);
        // The field takes the short file, but with no version to read, the status line keeps what
        // it had.
        m_dialog->OnBrowse();
        QCOMPARE(Control<QLineEdit>(IDC_FILE)->text(), shortFile);
        QCOMPARE(Status(), QString("Load Version V2.01"));

        // Cancelled: nothing changes.
        m_boxes.ExpectPicker("");
        m_dialog->OnBrowse();
        QCOMPARE(Control<QLineEdit>(IDC_FILE)->text(), shortFile);
    }

    void browseRefusesANameThatIsNoFile() {
        Open();
        // The chosen name has no extension; the message names missing.pgm, so .pgm is added before
        // the check.
        m_boxes.ExpectPicker(m_work.filePath("missing"));
        m_boxes.Expect(QMessageBox::Ok);
        // After the box is acknowledged the picker opens again; cancelling it leaves the field
        // empty.
        m_boxes.ExpectPicker("");
        m_dialog->OnBrowse();
        QCOMPARE(m_boxes.Boxes().back().text,
                 QDir::toNativeSeparators(m_work.filePath("missing.pgm")) +
                     "\nFile not found.\nCheck the file name and try again.");
        QCOMPARE(Control<QLineEdit>(IDC_FILE)->text(), QString());
    }

    void aTypedPathIsWhatLoadUses() {
        const PgmBuilder pgm = SmallImage();
        const QString shown = WriteImage("shown.pgm", SmallImage());
        PgmBuilder typedPgm = pgm;
        typedPgm.version = "V9.99";
        typedPgm.pages[0] = PgmBuilder::Page(77);
        // The typed image differs in version and in page 0, so the device's memory shows which
        // file was loaded.
        const QString typed = WriteImage("typed.pgm", typedPgm);
        NewStore({{"File", shown}});
        Open();
        SelectPorts();
        Control<QLineEdit>(IDC_FILE)->setText(typed);
        // Typing a path does not refresh the version shown in the status line.
        QCOMPARE(Status(), QString("Load Version V1.20"));
        QCOMPARE(m_dialog->OnLoad(), LOAD_COMPLETE);
        QCOMPARE(Status(), QString(kComplete));
        QCOMPARE(Status(), QString(kComplete));
        // The device's memory holds the typed image, not the one shown when the dialog opened.
        QVERIFY(RegionsInMemory(typedPgm));
    }

    // Twenty loads in one window: after the last the process holds no more threads or open files
    // than after the fifth, nor more memory.
    void twentyLoadsInOneWindowLeaveNothingBehind() {
        if (!vx9kr::test::kProcessResourcesReadable)
            QSKIP("reads what the process holds from /proc");
        constexpr int kRuns = 20, kWarmUpRuns = 5;
        const PgmBuilder pgm = SmallImage();
        NewStore({{"File", WriteImage("main.pgm", pgm)}});
        Open();
        SelectPorts();
        vx9kr::test::ProcessResources afterWarmUp;
        for (int run = 1; run <= kRuns; ++run) {
            QCOMPARE(m_dialog->OnLoad(), LOAD_COMPLETE);
            QCOMPARE(Status(), QString(kComplete));
            QCOMPARE(Status(), QString(kComplete));
            if (run == kWarmUpRuns)
                afterWarmUp = vx9kr::test::HeldNow();
        }
        const vx9kr::test::ProcessResources afterLast = vx9kr::test::HeldNow();
        const std::string figures =
            vx9kr::test::DescribeRuns(kWarmUpRuns, afterWarmUp, kRuns, afterLast);
        qInfo("%s", figures.c_str());
        // The figures are logged and attached to the check, so a failure shows what grew.
        QVERIFY2(vx9kr::test::HoldsNoMore(afterLast, afterWarmUp), figures.c_str());
        QVERIFY(RegionsInMemory(pgm));
    }

    void aCompleteLoadPutsTheImageIntoTheDevice() {
        const PgmBuilder pgm = SmallImage();
        NewStore({{"File", WriteImage("main.pgm", pgm)}});
        Open();
        SelectPorts();
        const auto start = m_clock.Now();
        QCOMPARE(m_dialog->OnLoad(), LOAD_COMPLETE);
        QCOMPARE(Status(), QString(kComplete));
        QCOMPARE(Status(), QString(kComplete));
        QVERIFY(RegionsInMemory(pgm));
        // A complete load leaves the bar at 0 to 1, and full.
        QCOMPARE(Control<QProgressBar>(IDC_PROGRESS)->maximum(), 1);
        QCOMPARE(Control<QProgressBar>(IDC_PROGRESS)->value(), 1);
        QVERIFY(Control<QPushButton>(IDC_LOAD)->isEnabled());
        QVERIFY(!m_dialog->IsLoading());
        // A complete load takes at least five seconds of virtual time.
        QVERIFY(m_clock.Now() - start >= 5s);
    }

    void eachFailureShowsItsText_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("no file") << "File not found!!";
        QTest::newRow("no ports") << "Device open failed!!";
        QTest::newRow("silent device") << "Get model name failed!!";
        QTest::newRow("other model") << "Compare model name error!!";
        QTest::newRow("copy refused") << "Copy failed!!";
        QTest::newRow("load refused") << "Load failed!!";
        QTest::newRow("uninstall refused") << "Uninstall failed(1)!!";
    }

    void eachFailureShowsItsText() {
        QFETCH(QString, text);
        // Each data tag changes one thing from a working setup.
        vx9kr::sim::MainCpuBehaviour behaviour;
        PgmBuilder pgm = SmallImage();
        const QString tag = QTest::currentDataTag();
        if (tag == "silent device")
            behaviour.silentFrom = 0;
        if (tag == "other model")
            behaviour.modelName = "VX9KS";
        if (tag == "copy refused")
            behaviour.failures.push_back({MainCpuRequest::Copy, std::nullopt});
        if (tag == "load refused")
            behaviour.failures.push_back({MainCpuRequest::LoadData, 1});
        if (tag == "uninstall refused")
            behaviour.failures.push_back({MainCpuRequest::Uninstall, 0});
        Simulated(behaviour);
        // "no file" points at a path that was never written.
        const QString file =
            tag == "no file" ? m_work.filePath("missing.pgm") : WriteImage("main.pgm", pgm);
        NewStore({{"File", file}});
        Open();
        // With no ports selected, the load stops at opening the device.
        if (tag != "no ports")
            SelectPorts();
        m_dialog->OnLoad();
        QCOMPARE(Status(), text);
        // After any failure, Load is enabled again.
        QVERIFY(Control<QPushButton>(IDC_LOAD)->isEnabled());
    }

    // The program's trace, wired to the window as the program wires it, ends a load with its
    // outcome: the step that failed by its name, and the status line's last text.
    void theTraceEndsALoadWithItsOutcome_data() {
        QTest::addColumn<bool>("copyRefused");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("complete") << false << "outcome: success: " + QString(kComplete);
        QTest::newRow("copy refused") << true << "outcome: failed at copy: Copy failed!!";
    }

    void theTraceEndsALoadWithItsOutcome() {
        QFETCH(bool, copyRefused);
        QFETCH(QString, outcome);
        vx9kr::sim::MainCpuBehaviour behaviour;
        if (copyRefused)
            behaviour.failures.push_back({MainCpuRequest::Copy, std::nullopt});
        Simulated(behaviour);
        NewStore({{"File", WriteImage("main.pgm", SmallImage())}});
        const std::filesystem::path file = m_work.filePath("trace.txt").toStdString();
        // An earlier run's trace is removed so the lines read are this run's only.
        std::filesystem::remove(file);
        std::ostringstream said;
        QString status;
        {
            // The trace's own complaints go to said, which must stay empty.
            const vx9kr::ProgramTrace trace(file.string(), "Coreflash", VX9KR_VERSION, said);
            // The service is wrapped by the trace, so MIDI traffic passes through it.
            m_service = trace.Wrap(std::move(m_service));
            Open();
            TraceLoads(*m_dialog, trace);
            SelectPorts();
            m_dialog->OnLoad();
            status = Status();
            CloseDialog();
            // The dialog and the wrapped service are let go inside the block, before the trace
            // itself; the file is read only after the block ends.
            m_service.reset();
        }
        QCOMPARE(said.str(), std::string());
        const std::vector<std::string> lines = vx9kr::test::TraceLines(file, "Coreflash");
        QVERIFY(lines.size() > 4);
        QCOMPARE(lines.front(), std::string("program Coreflash " VX9KR_VERSION));
        // The second-to-last line is the outcome, and the last is "end".
        QCOMPARE(lines[lines.size() - 2], outcome.toStdString());
        // The outcome ends with exactly the text the status line showed.
        QVERIFY2(outcome.endsWith(": " + status), qPrintable(status));
        QCOMPARE(lines.back(), std::string("end"));
    }

    void escapeEndsWithoutSaving() {
        NewStore({{"File", "/fw/saved.pgm"}, {"Out", "VX9KR"}});
        Open();
        m_dialog->show();
        Control<QLineEdit>(IDC_FILE)->setText("/fw/on-screen.pgm");
        Control<QComboBox>(IDC_IN_PORT)->setCurrentIndex(0);
        // Escape hides the window without saving.
        QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(Stored("File").toString(), QString("/fw/saved.pgm"));
        // File keeps its saved value, and In was never written.
        QVERIFY(!Stored("In").isValid());
    }

    void aCloseRequestSaves() {
        NewStore({{"File", "/fw/saved.pgm"}, {"Out", "VX9KR"}});
        Open();
        m_dialog->show();
        Control<QLineEdit>(IDC_FILE)->setText("/fw/on-screen.pgm");
        // An output list with no choice is saved as an empty string, replacing "VX9KR".
        Control<QComboBox>(IDC_OUT_PORT)->setCurrentIndex(-1);
        Control<QComboBox>(IDC_IN_PORT)->setCurrentIndex(0);
        QVERIFY(m_dialog->close());
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(Stored("File").toString(), QString("/fw/on-screen.pgm"));
        QCOMPARE(Stored("Out").toString(), QString());
        // The input saved is the simulator's port name, the first item.
        QCOMPARE(Stored("In").toString(), QString(vx9kr::midi::SimulatorService::kPortName));
    }

    void duringALoadACloseRequestSavesAndIsRefused() {
        const PgmBuilder pgm = SmallImage();
        NewStore({{"File", WriteImage("main.pgm", pgm)}});
        Open();
        SelectPorts();
        m_dialog->show();
        bool closed = true;
        bool escaped = true;
        bool loadWasOff = false;
        // Runs at the first moment the load serves the window.
        QTimer::singleShot(0, m_dialog.get(), [&] {
            // Holds whether a load was running when the timer fired; it must be true.
            loadWasOff = m_dialog->IsLoading();
            Control<QLineEdit>(IDC_FILE)->setText("/fw/typed-during.pgm");
            // The close request is refused during the load, yet it still saves the path typed into
            // the field.
            closed = m_dialog->close();
            QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
            // Escape during a load does not hide the window either.
            escaped = !m_dialog->isVisible();
        });
        m_dialog->OnLoad();
        QVERIFY(loadWasOff);
        QVERIFY(!closed);
        QVERIFY(!escaped);
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(Stored("File").toString(), QString("/fw/typed-during.pgm"));
        // The refused close and Escape do not disturb the load, which completes.
        QCOMPARE(Status(), QString(kComplete));
        QVERIFY(RegionsInMemory(pgm));
    }

    void theWindowIsServedWhileTheLoadWaits() {
        vx9kr::sim::MainCpuBehaviour behaviour;
        // The device is silent from its first request, so the model name request waits out its
        // limit.
        behaviour.silentFrom = 0;
        Simulated(behaviour);
        NewStore({{"File", WriteImage("main.pgm", SmallImage())}});
        Open();
        SelectPorts();
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
        auto* status = Control<QLabel>(IDC_STATUS);
        // The log is made once the window is exposed, so paint times count from just before the
        // load.
        PaintLog log(m_clock, *status);
        // The device stays silent: the model name's wait lasts from 5 s to 10 s. Something asks
        // the status line to repaint in the middle of it.
        vx9kr::test::DelayedAction repaint(m_clock, 7s, [status] {
            // The update is posted to the label's thread, so it paints only if the load serves
            // events while it waits.
            QMetaObject::invokeMethod(status, [status] { status->update(); });
        });
        // The silent device makes the load fail at the model name.
        QCOMPARE(m_dialog->OnLoad(), LOAD_FAILED_GET_MODEL_NAME);
        QCOMPARE(Status(), QString("Get model name failed!!"));
        QCOMPARE(Status(), QString("Get model name failed!!"));

        // What the load said before its first pause was on screen within that pause, and the
        // repaint was done within the reply's wait, not after it.
        QVERIFY(log.PaintedWithin("Device open....", 0s, 1s));
        // A paint between 7 s and 10 s shows the window was served during the reply's wait, not
        // only after it.
        QVERIFY(log.PaintedWithin("Device open....", 7s, 10s));
    }

    void theAboutBoxIsInTheMenu() {
#ifdef Q_OS_WIN
        // On Windows the entry is tested elsewhere, in the system menu.
        QSKIP(
            "On Windows the entry is in the window's system menu, which only the platform's own "
            "windows have: coreflash_system_menu_test");
#endif
        Open();
        QAction* about = nullptr;
        for (QAction* action : m_dialog->actions()) {
            if (action->text() == "&About....")
                about = action;
        }
        QVERIFY(about);
        // The dialog's actions are offered as its context menu.
        QCOMPARE(m_dialog->contextMenuPolicy(), Qt::ActionsContextMenu);
        m_boxes.ExpectDialog("About Coreflash");
        about->trigger();
        // Triggering the entry opens exactly one dialog, caught by the script.
        QCOMPARE(m_boxes.DialogTexts().size(), std::size_t{1});
        const QStringList texts = m_boxes.DialogTexts().back();
        // The joined texts must contain the build's version string.
        QVERIFY2(texts.join('|').contains(" Version " VX9KR_VERSION), qPrintable(texts.join('|')));
        QVERIFY(texts.contains("Version up Program for VX9KR"));
    }

    void enterPressesTheFocusedButtonElseLoad_data() {
        QTest::addColumn<int>("focus");
        QTest::addColumn<bool>("browses");
        QTest::newRow("Browse") << int{IDC_BROWSE} << true;
        QTest::newRow("file field") << int{IDC_FILE} << false;
        QTest::newRow("input port list") << int{IDC_IN_PORT} << false;
    }

    void enterPressesTheFocusedButtonElseLoad() {
        QFETCH(int, focus);
        QFETCH(bool, browses);
        NewStore({{"File", m_work.filePath("missing.pgm")}});
        Open();
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
        vx9kr::ControlById(*m_dialog, focus)->setFocus();
        // Only a focused Browse opens the picker, which the script cancels.
        if (browses)
            m_boxes.ExpectPicker("");
        // Return goes to whichever widget has the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Load ran exactly when no picker opened: it fails at once on the missing file.
        QCOMPARE(Status(), browses ? QString() : QString("File not found!!"));
    }

    void everyControlHasItsAccessibleName_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        // Each row is named by its control's id.
        QTest::newRow("1008") << int{IDC_IN_PORT} << "Input Port :";
        QTest::newRow("1009") << int{IDC_OUT_PORT} << "Output Port :";
        QTest::newRow("1001") << int{IDC_FILE} << "File Name :";
        QTest::newRow("1000") << int{IDC_BROWSE} << "Browse";
        QTest::newRow("1012") << int{IDC_STATUS} << "Status :";
        QTest::newRow("1007") << int{IDC_PROGRESS} << "Progress";
        QTest::newRow("1002") << int{IDC_LOAD} << "Load";
    }

    void everyControlHasItsAccessibleName() {
        QFETCH(int, id);
        QFETCH(QString, name);
        Open();
        // Each control is found by its id and checked for its accessible name.
        QCOMPARE(AccessibleNameOf(*vx9kr::ControlById(*m_dialog, id)), name);
    }

    void aScreenReaderReadsTheStatusLine() {
        NewStore({{"File", WriteImage("main.pgm", SmallImage())}});
        Open();
        SelectPorts();
        m_dialog->OnLoad();
        auto* status = Control<QLabel>(IDC_STATUS);
        QCOMPARE(AccessibleNameOf(*status), QString("Status :"));
        // After a load, the status line's accessible description is the status text itself.
        QCOMPARE(AccessibleDescriptionOf(*status), QString(kComplete));
    }

    void everyListIsFoundByItsLabel() {
        Open();
        QCOMPARE(ListLabelsOf(*m_dialog), (QStringList{"Input Port :", "Output Port :"}));
        m_boxes.ExpectPicker("");
        m_dialog->OnBrowse();
        // The picker's file type list is found by its label too.
        QCOMPARE(m_boxes.LastPicker().listLabels, QStringList{"Files of type:"});
    }

    void theStatusLineDrawsNoTextCutAtItsEdges_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("a step") << kComplete;
        QTest::newRow("no service")
            << "No MIDI service could be reached: there is no ALSA sequencer, and no JACK server "
               "is running.";
        QTest::newRow("a missing library")
            << "No MIDI service could be reached: libjack.so.0: cannot open shared object file: "
               "No such file or directory";
        // 200 letters with no space cannot wrap at a word.
        QTest::newRow("one long word") << QString(200, 'x');
    }

    // A text wider than the line wraps at its words; one that does not fit the line's box even so
    // shows as much of it as fits, and the whole of it is in the line's tooltip and description.
    void theStatusLineDrawsNoTextCutAtItsEdges() {
        QFETCH(QString, text);
        Open();
        m_dialog->show();
        // The text is set directly, with no load behind it.
        m_dialog->SetStatusText(text.toStdString());
        auto* status = Control<QLabel>(IDC_STATUS);
        const vx9kr::test::DrawnText drawn = vx9kr::test::DrawnTextOf(*status);
        QVERIFY(drawn.any);
        // Some text is drawn, and none of it touches any edge of the label.
        QVERIFY(!drawn.atLeft && !drawn.atRight && !drawn.atTop && !drawn.atBottom);
        QCOMPARE(AccessibleDescriptionOf(*status), text);
        // A tooltip appears only when the label shows less than the full text, and then it holds
        // the whole text.
        QCOMPARE(status->toolTip(), status->text() == text ? QString() : text);
    }
};

// QTEST_MAIN supplies main, which creates the QApplication and runs every private slot as a test.
QTEST_MAIN(CoreflashDlgTest)
#include "CoreflashDlgTest.moc"
