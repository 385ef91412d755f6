// The virtual VX9KR's program: its options, its headless commands, its state as JSON, and its
// front panel.

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <mutex>
#include <optional>
#include <variant>

#include "harness/DialogDriver.h"
#include "platform/VirtualClock.h"
#include "sim/program/FrontPanel.h"
#include "sim/program/HeadlessCommands.h"
#include "sim/program/SimOptions.h"
#include "sim/program/StateDump.h"

using vx9kr::sim::DevicePower;

namespace {

// The options a command line gives, or nothing where it ends the program before the device starts.
std::optional<SimOptions> OptionsOf(std::variant<SimOptions, SimEarlyEnd> parsed) {
    // get_if yields a pointer only when the parser produced options; since `parsed` is taken by
    // value, the options are moved out rather than copied.
    if (auto* options = std::get_if<SimOptions>(&parsed))
        return std::move(*options);
    // A SimEarlyEnd (help, or a refused option) comes back as nullopt, so callers cannot tell the
    // two apart.
    return std::nullopt;
}

}  // namespace

// A Qt Test object: each private slot is a test, and a slot ending in _data fills the rows that
// its namesake reads with QFETCH. The state folder and the clock belong to the object, so every
// test in it shares them.
class SimProgramTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_state;
    vx9kr::VirtualClock m_clock;

    // What a device started with `arguments` and switched on as `power` answers to `request`,
    // sent twenty times, each given time past the loaders' limits.
    std::vector<vx9kr::sim::Bytes> Answers(const QStringList& arguments, DevicePower power,
                                           const vx9kr::sim::Bytes& request) {
        // "--wire-speed 0" goes ahead of the row's arguments; the option rows below show that 0
        // gives zero microseconds per byte, so only the added options such as --chaos change what
        // arrives.
        auto options =
            OptionsOf(ParseSimOptions(QStringList{"vx9kr-sim", "--wire-speed", "0"} + arguments));
        // A command line the parser refuses gives no answers, so the caller's size check of 20
        // fails instead of the test crashing.
        if (!options)
            return {};
        options->setup.stateFolder = m_state.path().toStdString();
        options->setup.ledTimeScale = 0.01;
        // The device hands answers to the callback, which takes this mutex; the final read takes
        // it as well.
        std::mutex mutex;
        std::vector<vx9kr::sim::Bytes> answers;
        // Declared after `mutex` and `answers`, the device is destroyed before them, so its
        // callback never touches a reference that has already gone.
        vx9kr::sim::VirtualVx9kr device(m_clock, options->setup, vx9kr::sim::FreshDeviceState(),
                                        [&](vx9kr::sim::Bytes answer) {
                                            std::lock_guard lock(mutex);
                                            answers.push_back(std::move(answer));
                                        });
        // The Result of SetPower is not checked here; a device that failed to switch shows up as
        // fewer answers.
        device.SetPower(power);
        // Twenty requests, each followed by 30000 ms, advance the clock 600 s per call; Answers
        // runs several times in one test, so the clock keeps moving on between calls.
        for (int i = 0; i < 20; ++i) {
            device.FromHost(request);
            m_clock.SleepMs(30000);
        }
        std::lock_guard lock(mutex);
        return answers;
    }

    // A fresh device in the shared folder whose answers are dropped, for tests that only switch it
    // and read its power or LEDs.
    std::unique_ptr<vx9kr::sim::VirtualVx9kr> Device() {
        vx9kr::sim::VirtualVx9krSetup setup;
        setup.stateFolder = m_state.path().toStdString();
        setup.ledTimeScale = 0.01;
        return std::make_unique<vx9kr::sim::VirtualVx9kr>(
            m_clock, setup, vx9kr::sim::FreshDeviceState(), [](std::vector<std::uint8_t>) {});
    }

  private slots:
    // exitCode -1 means the parser returned options; any other value is the SimEarlyEnd's code: 0
    // for --help and 2 for a refused option. microsecondsPerByte is compared only when options are
    // taken.
    void optionsAreReadAsTheHelpSays_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");  // -1: the options are taken
        QTest::addColumn<qint64>("microsecondsPerByte");
        // The rows bear out ten bits per byte: 10 / 312500 s is 32 µs, and the default of 320 µs
        // matches 31250 bits per second.
        QTest::newRow("defaults") << QStringList{} << -1 << qint64{320};
        QTest::newRow("a faster cable")
            << QStringList{"--wire-speed", "312500"} << -1 << qint64{32};
        QTest::newRow("no cable") << QStringList{"--wire-speed", "0"} << -1 << qint64{0};
        QTest::newRow("help") << QStringList{"--help"} << 0 << qint64{0};
        QTest::newRow("unknown power") << QStringList{"--power", "maybe"} << 2 << qint64{0};
        QTest::newRow("negative count") << QStringList{"--busy", "-1"} << 2 << qint64{0};
        QTest::newRow("unknown option") << QStringList{"--colour"} << 2 << qint64{0};
        // --chaos takes a numeric seed with an optional ":rate". A rate above one, a seed that is
        // not a number, or a second rate is refused with code 2.
        QTest::newRow("chaos") << QStringList{"--chaos", "7"} << -1 << qint64{320};
        QTest::newRow("chaos at a rate") << QStringList{"--chaos", "7:0.5"} << -1 << qint64{320};
        QTest::newRow("chaos rate above one") << QStringList{"--chaos", "7:2"} << 2 << qint64{0};
        QTest::newRow("chaos without a seed") << QStringList{"--chaos", "x:0.1"} << 2 << qint64{0};
        QTest::newRow("chaos with two rates")
            << QStringList{"--chaos", "7:0.1:1"} << 2 << qint64{0};
        // --in and --out are taken only together, and neither name may be empty.
        QTest::newRow("the system's ports")
            << QStringList{"--in", "Loop Cable 1", "--out", "Loop Cable 2"} << -1 << qint64{320};
        QTest::newRow("an input without an output")
            << QStringList{"--in", "Loop Cable 1"} << 2 << qint64{0};
        QTest::newRow("an output without an input")
            << QStringList{"--out", "Loop Cable 2"} << 2 << qint64{0};
        // --slow-reply needs "request:milliseconds"; a missing or non-numeric delay is refused.
        QTest::newRow("a slow reply without its delay")
            << QStringList{"--slow-reply", "2"} << 2 << qint64{0};
        QTest::newRow("a slow reply by no number")
            << QStringList{"--slow-reply", "2:soon"} << 2 << qint64{0};
        QTest::newRow("an empty name")
            << QStringList{"--in", "", "--out", "Loop Cable 2"} << 2 << qint64{0};
    }

    void optionsAreReadAsTheHelpSays() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(qint64, microsecondsPerByte);
        // The program name fills the argument list's first place, as it does on a real command
        // line.
        const auto parsed = ParseSimOptions(QStringList{"vx9kr-sim"} + arguments);
        const auto* options = std::get_if<SimOptions>(&parsed);
        const auto* end = std::get_if<SimEarlyEnd>(&parsed);
        // Exactly one alternative of the variant is present, and this check ties which one it is
        // to the row's exitCode.
        QCOMPARE(options != nullptr, exitCode == -1);
        if (options) {
            QCOMPARE(options->setup.speed.perByte.count(), microsecondsPerByte);
            // No row passes --power, so taken options always leave the device switched off.
            QCOMPARE(options->power, DevicePower::Off);
            // The expected port name is the word after --in or --out, or an empty string when the
            // option is absent.
            const qsizetype in = arguments.indexOf("--in");
            QCOMPARE(QString::fromStdString(options->input),
                     in < 0 ? QString() : arguments[in + 1]);
            const qsizetype out = arguments.indexOf("--out");
            QCOMPARE(QString::fromStdString(options->output),
                     out < 0 ? QString() : arguments[out + 1]);
        } else {
            QCOMPARE(end->exitCode, exitCode);
        }
        // The help text must name every headless command; `end` is non-null here because exitCode
        // 0 is never -1.
        if (exitCode == 0) {
            for (const char* command : {"power on", "power boot", "power off", "dump", "quit"})
                QVERIFY2(end->message.contains(command), command);
        }
    }

    // lcdFaults and mainFaults apply the parsed faults to a behaviour struct. Silence, slow
    // replies and damaged replies reach both CPUs; busy answers and resends are checked only on
    // the LCD side.
    void faultOptionsReachTheCpus() {
        const auto options = OptionsOf(ParseSimOptions(
            {"vx9kr-sim", "--silent-from", "7", "--busy", "3", "--resend", "2", "--power", "boot",
             "--slow-reply", "4:18000", "--damaged-reply", "5"}));
        QVERIFY(options);
        QCOMPARE(options->power, DevicePower::Boot);
        vx9kr::sim::LcdCpuBehaviour lcd;
        options->setup.lcdFaults(lcd);
        QCOMPARE(lcd.silentFrom, std::optional<std::size_t>{7});
        QCOMPARE(lcd.defaultBusyAnswers, 3);
        // "--resend 2" maps block 2 to a single resend.
        QCOMPARE(lcd.resendBlocks.at(2), 1);
        QVERIFY(lcd.slowReplies.at(4) == std::chrono::milliseconds(18000));
        QCOMPARE(lcd.corruptReplies.size(), std::size_t{1});
        QCOMPARE(lcd.corruptReplies[0].request, std::size_t{5});
        vx9kr::sim::MainCpuBehaviour main;
        options->setup.mainFaults(main);
        QCOMPARE(main.silentFrom, std::optional<std::size_t>{7});
        QVERIFY(main.slowReplies.at(4) == std::chrono::milliseconds(18000));
        QVERIFY(main.corruptReplies.contains(5));
    }

    // Before the chosen answers, the boot loader sends the last answer again, or a successful
    // Verify's answer to a request that was no Verify.
    void unaskedAnswersReachTheBootLoader() {
        // --late-reply gives an entry with an empty message, meaning the last answer sent again,
        // while --foreign-reply carries the fixed message compared below.
        const auto options =
            OptionsOf(ParseSimOptions({"vx9kr-sim", "--late-reply", "3", "--foreign-reply", "6"}));
        QVERIFY(options);
        vx9kr::sim::MainCpuBehaviour main;
        options->setup.mainFaults(main);
        QCOMPARE(main.unasked.size(), std::size_t{2});
        QCOMPARE(main.unasked[0].request, std::size_t{3});
        QVERIFY(main.unasked[0].message.empty());
        QCOMPARE(main.unasked[1].request, std::size_t{6});
        QCOMPARE(main.unasked[1].message,
                 (vx9kr::sim::Bytes{0xF0, 0x43, 0x50, 0x03, 0x00, 0x04, 0x42, 0x01, 0xF7}));
    }

    // Both CPUs behind the chaotic cable: at rate 1 every message meets a fault, the same seed
    // plays the same ones, and at rate 0 the device answers as without it.
    void chaosPutsAFaultyCableBeforeEitherCpu_data() {
        // Power is kept as an int column and cast back to DevicePower when the row is read.
        QTest::addColumn<int>("power");
        QTest::addColumn<vx9kr::sim::Bytes>("request");
        QTest::newRow("LCD CPU, version")
            << static_cast<int>(DevicePower::On)
            << vx9kr::sim::Bytes{0xF0, 0x43, 0x50, 0x03, 0x00, 0x00, 0x03, 0xF7};
        QTest::newRow("boot loader, model name")
            << static_cast<int>(DevicePower::Boot)
            << vx9kr::sim::Bytes{0xF0, 0x43, 0x50, 0x03, 0x00, 0x00, 0x02, 0xF7};
    }

    // The clean run must give one answer per request. Rate 0 has to match it; rate 1 has to
    // differ; the same seed must repeat its faults exactly, and another seed must give different
    // ones.
    void chaosPutsAFaultyCableBeforeEitherCpu() {
        QFETCH(int, power);
        QFETCH(vx9kr::sim::Bytes, request);
        const auto on = static_cast<DevicePower>(power);
        const auto clean = Answers({}, on, request);
        QCOMPARE(clean.size(), std::size_t{20});
        QCOMPARE(Answers({"--chaos", "5:0"}, on, request), clean);
        const auto chaotic = Answers({"--chaos", "5:1"}, on, request);
        QVERIFY(chaotic != clean);
        QCOMPARE(Answers({"--chaos", "5:1"}, on, request), chaotic);
        QVERIFY(Answers({"--chaos", "6:1"}, on, request) != chaotic);
    }

    // Run returns the reply text and sets `quit` only for "quit"; extra spaces around and between
    // words are accepted.
    void headlessCommandsSwitchTheDevice() {
        const auto device = Device();
        HeadlessCommands commands(*device);
        bool quit = false;
        QCOMPARE(commands.Run("power boot", quit), QString("switched on in boot mode"));
        QCOMPARE(device->Power(), DevicePower::Boot);
        QCOMPARE(commands.Run("  power   off ", quit), QString("switched off"));
        QCOMPARE(device->Power(), DevicePower::Off);
        QVERIFY(commands.Run("switch it", quit).startsWith("unknown command"));
        QVERIFY(!quit);
        // "dump" answers with the JSON of the device's state, so its reply opens with a brace.
        QVERIFY(commands.Run("dump", quit).startsWith("{"));
        commands.Run("quit", quit);
        QVERIFY(quit);
    }

    // The range {4, 8} starts at byte 4 and spans 8 bytes, reaching bytes 8 to 11 past the 8 kept
    // bytes. Its hash is therefore four 0x11 bytes followed by four FF bytes.
    void theDumpTellsWhatTheDeviceHolds() {
        vx9kr::sim::DeviceState state;
        state.lcdFiles["kt4w0200.bin"] = {'a', 'b', 'c'};
        state.mainMemory = vx9kr::sim::Bytes(8, 0x11);
        state.mainRanges = {{{4, 8}, vx9kr::sim::MainCpuRangeState::Installed}};
        const QJsonObject dump = QJsonDocument::fromJson(DumpDeviceState(state)).object();
        const QJsonObject lcd = dump["lcd"].toObject();
        // With only kt4w0200.bin held, the dump gives the LCD version as 2.00.
        QCOMPARE(lcd["version"].toString(), QString("2.00"));
        QCOMPARE(lcd["files"].toArray().size(), 1);
        const QJsonObject file = lcd["files"].toArray().first().toObject();
        QCOMPARE(file["name"].toString(), QString("kt4w0200.bin"));
        QCOMPARE(file["sha256"].toString(),
                 QString(QCryptographicHash::hash("abc", QCryptographicHash::Sha256).toHex()));
        QVERIFY(lcd["installedAdSha256"].isNull());
        // The range reaches past the kept memory, where the device holds FF.
        const QJsonObject range = dump["main"].toObject()["ranges"].toArray().first().toObject();
        QCOMPARE(range["state"].toString(), QString("installed"));
        QCOMPARE(range["sha256"].toString(),
                 QString(QCryptographicHash::hash(QByteArray(4, 0x11) + QByteArray(4, '\xFF'),
                                                  QCryptographicHash::Sha256)
                             .toHex()));
    }

    // The mode button is clicked before the power button, which the device reads as a boot-mode
    // start.
    void theFrontPanelSwitchesTheDeviceAndShowsItsLeds() {
        const auto device = Device();
        FrontPanel panel(*device, "MIDI ports: test");
        auto* power = panel.findChild<QPushButton*>();
        QVERIFY(power);
        QCOMPARE(AccessibleNameOf(*power), QString("POWER switch"));
        QPushButton* mode = nullptr;
        for (QPushButton* button : panel.findChildren<QPushButton*>()) {
            if (AccessibleNameOf(*button) == "Mode switch")
                mode = button;
        }
        QVERIFY(mode);

        // Held while switching on: boot mode, where all four light once it has started.
        mode->click();
        power->click();
        QCOMPARE(device->Power(), DevicePower::Boot);
        // At a time scale of 0.01, boot mode's 2000 ms before all LEDs light becomes 20 ms, so 50
        // ms is past it.
        m_clock.SleepMs(50);
        const auto lamps = panel.findChildren<LedLamp*>();
        QCOMPARE(lamps.size(), 4);
        // QTRY_COMPARE keeps processing events and retrying until the lamp's text catches up with
        // the device.
        for (LedLamp* lamp : lamps)
            QTRY_COMPARE(AccessibleDescriptionOf(*lamp), QString("lit"));
        // The lamps are found in panel order, with IN [TX] first.
        QCOMPARE(AccessibleNameOf(*lamps.front()), QString("IN [TX]"));

        power->click();
        QCOMPARE(device->Power(), DevicePower::Off);
        for (LedLamp* lamp : lamps)
            QTRY_COMPARE(AccessibleDescriptionOf(*lamp), QString("dark"));
    }

#ifdef Q_OS_WIN
    // WinMM has no ports of a program's own, so the virtual VX9KR cannot stand on the system's
    // service there by itself: it says so, and how to give it two of the system's ports.
    void onWindowsTheSystemServiceHasNoPortsForTheDevice() {
        // The child gets the system environment without VX9KR_MIDI and has up to 30000 ms to
        // finish. It must end with code 1 and a message on standard error.
        QProcess sim;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("VX9KR_MIDI");
        sim.setProcessEnvironment(environment);
        sim.start(VX9KR_SIM_PROGRAM, {"--headless", "--state", m_state.path()});
        QVERIFY(sim.waitForFinished(30000));
        QCOMPARE(sim.exitCode(), 1);
        const QString said = QString::fromLocal8Bit(sim.readAllStandardError());
        QVERIFY2(said.startsWith("vx9kr-sim: the MIDI service winmm offers no ports of a "
                                 "program's own"),
                 qPrintable(said));
        QVERIFY2(said.contains("--in and --out"), qPrintable(said));
    }
#endif
};

// QTEST_MAIN supplies main; because the Q_OBJECT class is declared in this .cpp file, its moc
// output is included at the end.
QTEST_MAIN(SimProgramTest)
#include "SimProgramTest.moc"
