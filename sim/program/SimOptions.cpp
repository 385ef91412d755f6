/*
 * Turns the simulator's command line into a setup for the virtual device, or into the text and
 * exit code to end with. ParseSimOptions declares every option, then checks the port pair, power,
 * wire speed, time scale and each fault number. Any bad value ends with one shared message and
 * exit code 2. Valid fault numbers are collected in Faults, and PutFaults installs them as two
 * callbacks, one shaping the LCD CPU's behaviour and one the Main CPU's. --chaos adds a cable
 * factory that wraps each CPU start in a ChaoticCable.
 */
#include "sim/program/SimOptions.h"

#include <QCommandLineParser>
#include <QStandardPaths>
#include <cstdint>
#include <cstdio>

#include "sim/chaos/ChaoticCable.h"
#include "sim/main/MainCpuProtocol.h"

namespace {

using vx9kr::sim::DevicePower;
using vx9kr::sim::VirtualVx9krSetup;

constexpr const char* kDescription =
    "A virtual VX9KR on the system's MIDI service, for rehearsing an update with the kit.\n"
    "It offers the ports VX9KR:MIDI IN (what the computer sends) and VX9KR:MIDI OUT (what the\n"
    "device answers); VX9KR_MIDI chooses the service (jack, alsa, core, winmm). With --in and\n"
    "--out it takes two of the system's ports instead, as `vx9kr-flash ports` lists them: on\n"
    "Windows, the far ends of two virtual MIDI cables whose near ends the kit takes.\n"
    "Switched on it is the LCD CPU; switched on with the Mode switch held it is the Main CPU's\n"
    "boot loader. What it holds is kept in its state folder whenever it is switched off, and\n"
    "when it ends.\n"
    "\n"
    "With --headless it reads commands from its standard input, one a line:\n"
    "  power on      switch on: the LCD CPU answers\n"
    "  power boot    switch on with the Mode switch held: the boot loader answers\n"
    "  power off     switch off (the state is kept)\n"
    "  dump          print the state as JSON\n"
    "  quit          keep the state and end (so do SIGINT and SIGTERM)";

// Only "on", "boot" or "off" is accepted. Any other text returns Off with ok false, so a typo is
// reported rather than taken as off.
DevicePower PowerFromText(const QString& text, bool& ok) {
    ok = true;
    if (text == "on")
        return DevicePower::On;
    if (text == "boot")
        return DevicePower::Boot;
    ok = text == "off";
    return DevicePower::Off;
}

// A number option that must be whole and not negative; nothing when it is not given.
bool Count(const QCommandLineParser& parser, const QString& name,
           std::optional<std::size_t>& value) {
    // An option that is not given leaves value untouched and counts as valid.
    if (!parser.isSet(name))
        return true;
    bool ok = false;
    // ok is false for text that is not an unsigned number. value is written anyway, but the caller
    // then rejects the whole command line.
    const qulonglong number = parser.value(name).toULongLong(&ok);
    value = static_cast<std::size_t>(number);
    return ok;
}

// The faults an operator can rehearse, by message ordinal counted from switching on.
struct Faults {
    // These numbers are message ordinals, not CPU-specific: the same Faults feed both CPUs'
    // callbacks below.
    std::optional<std::size_t> silentFrom, busy, resend, lateReply, foreignReply, damagedReply;
    std::optional<std::size_t> slowReply;
    std::chrono::milliseconds slowBy{0};
};

// N:MS, the answer to message N held back MS milliseconds.
bool SlowReply(const QCommandLineParser& parser, Faults& faults) {
    if (!parser.isSet("slow-reply"))
        return true;
    // For example, "4:1500" holds the answer to message 4 back 1.5 s. "4" and "4:1:2" are
    // rejected.
    const QStringList parts = parser.value("slow-reply").split(':');
    if (parts.size() != 2)
        return false;
    bool ordinalOk = false;
    bool delayOk = false;
    faults.slowReply = parts[0].toULongLong(&ordinalOk);
    faults.slowBy = std::chrono::milliseconds(parts[1].toULongLong(&delayOk));
    return ordinalOk && delayOk;
}

// A reply the Main CPU's boot loader gives to Verify, where it answers something else.
vx9kr::sim::Bytes ForeignMainReply() {
    // The reply is built from Verify's own group and command with the final bit set and a success
    // status: command 0x02 | 0x40 gives 0x42. It looks like a genuine final Verify reply arriving
    // while another request waits.
    const vx9kr::sim::MainCpuCode verify = vx9kr::sim::CodeOf(vx9kr::sim::MainCpuRequest::Verify);
    const std::uint8_t success[] = {vx9kr::sim::kMainSuccess};
    const auto reply = static_cast<std::uint8_t>(verify.command | vx9kr::sim::kMainFinalBit);
    return vx9kr::sim::MakeDeviceFrame(verify.group, reply, success);
}

void PutFaults(const Faults& faults, VirtualVx9krSetup& setup) {
    // faults is captured by value, so both callbacks keep the numbers after ParseSimOptions
    // returns.
    setup.lcdFaults = [faults](vx9kr::sim::LcdCpuBehaviour& lcd) {
        // silentFrom is assigned even when it is empty, so without --silent-from any silence
        // already in the behaviour is cleared.
        lcd.silentFrom = faults.silentFrom;
        // Busy applies after every written file, so it sets the default count rather than an entry
        // keyed by ordinal.
        if (faults.busy)
            lcd.defaultBusyAnswers = static_cast<int>(*faults.busy);
        // Here the key is a data block number, not a message ordinal.
        if (faults.resend)
            lcd.resendBlocks[*faults.resend] = 1;
        if (faults.lateReply)
            lcd.strayReplies.push_back({*faults.lateReply, vx9kr::sim::LcdStray::LateReply});
        if (faults.foreignReply)
            lcd.strayReplies.push_back({*faults.foreignReply, vx9kr::sim::LcdStray::ForeignReply});
        if (faults.slowReply)
            lcd.slowReplies[*faults.slowReply] = faults.slowBy;
        // The status byte, so that the answer matches no request the loader waits for.
        if (faults.damagedReply)
            lcd.corruptReplies.push_back({*faults.damagedReply, 6, 0x01});
    };
    setup.mainFaults = [faults](vx9kr::sim::MainCpuBehaviour& main) {
        // silentFrom is assigned here as well; --busy and --resend have no counterpart in the boot
        // loader's behaviour and are not applied.
        main.silentFrom = faults.silentFrom;
        // An empty message is the last reply once more.
        if (faults.lateReply)
            main.unasked.push_back({*faults.lateReply, {}});
        if (faults.foreignReply)
            main.unasked.push_back({*faults.foreignReply, ForeignMainReply()});
        if (faults.slowReply)
            main.slowReplies[*faults.slowReply] = faults.slowBy;
        // Only the ordinal is passed, because the boot loader's model chooses the damage itself:
        // bit 0 of byte 6.
        if (faults.damagedReply)
            main.corruptReplies.insert(*faults.damagedReply);
    };
}

// How long the loaders wait for each answer: Panelflash for the LCD CPU's, Coreflash for the
// boot loader's. The chaotic cable's delays fall either side of them.
constexpr auto kLcdReplyLimit = std::chrono::milliseconds(20000);
// These two limits are where the chaotic cable places its late deliveries, just past or just
// within each loader's wait.
constexpr auto kMainReplyLimit = std::chrono::milliseconds(5000);
// This is the rate used when --chaos gives only a seed: 2 in 100 messages meet a fault.
constexpr double kDefaultChaosRate = 0.02;

// SEED or SEED:RATE, the rate a chance from 0 to 1.
bool ChaosFromText(const QString& text, std::uint64_t& seed, double& rate) {
    // For example, "7" gives seed 7 at rate 0.02 and "7:0.1" gives seed 7 at 0.1. "7:2", "7:x" and
    // "1:2:3" fail.
    const QStringList parts = text.split(':');
    if (parts.size() > 2)
        return false;
    bool ok = false;
    seed = parts.front().toULongLong(&ok);
    rate = kDefaultChaosRate;
    if (ok && parts.size() == 2)
        rate = parts.back().toDouble(&ok);
    return ok && rate >= 0 && rate <= 1;
}

// Each start of a CPU draws its faults from the seed plus the number of starts before it, so
// that switching the device off and on again is not the same rehearsal once more.
void PutChaos(std::uint64_t seed, double rate, VirtualVx9krSetup& setup) {
    // The counter is shared, so every copy of the factory counts the same starts.
    auto starts = std::make_shared<std::uint64_t>(0);
    setup.cable = [seed, rate, starts](DevicePower power,
                                       std::shared_ptr<vx9kr::midi::DeviceModel> cpu) {
        vx9kr::sim::ChaosSetup chaos;
        // The first start uses SEED, the next SEED + 1, and so on. With seed 7, the start after
        // switching off and on again uses 8.
        chaos.seed = seed + (*starts)++;
        chaos.rate = rate;
        // Boot mode means the boot loader's 5 s limit; any other power state uses the LCD CPU's 20
        // s.
        chaos.replyLimit = power == DevicePower::Boot ? kMainReplyLimit : kLcdReplyLimit;
        chaos.onEvent = [](const vx9kr::sim::CableEvent& event) {
            // Faults are reported on standard error, so they do not mix with the headless answers
            // on standard output.
            std::fprintf(stderr, "vx9kr-sim: chaos: %s\n", vx9kr::sim::Describe(event).c_str());
        };
        return std::make_shared<vx9kr::sim::ChaoticCable>(std::move(cpu), std::move(chaos));
    };
}

}  // namespace

std::variant<SimOptions, SimEarlyEnd> ParseSimOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(kDescription);
    const QCommandLineOption help({"h", "help"}, "Show this help.");
    parser.addOption(help);
    // The default state folder is the platform's per-user application data folder, which is also
    // shown in the help text.
    const QString defaultState =
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    parser.addOptions({
        {"state", "Keep the device's state in DIR (default " + defaultState + ").", "DIR",
         defaultState},
        {"headless", "No front panel; commands from standard input."},
        {"in",
         "Read what the computer sends from the system's MIDI input NAME (or the first whose "
         "name begins so), in place of a port of its own; with --out.",
         "NAME"},
        {"out",
         "Answer on the system's MIDI output NAME (or the first whose name begins so), in "
         "place of a port of its own; with --in.",
         "NAME"},
        {"power", "Start switched off, on, or on in boot mode.", "off|on|boot", "off"},
        {"dump", "Print the kept state as JSON and end."},
        {"wire-speed", "The cable's speed in baud (31250, as a MIDI cable), or 0 for none.", "BAUD",
         "31250"},
        {"time-scale", "Shrink the front panel's times by this factor (1: the guide's times).",
         "FACTOR", "1"},
        {"silent-from", "Answer nothing from the N-th message after switching on (0-based).", "N"},
        {"busy", "The LCD CPU answers busy N times after each file it writes.", "N"},
        {"resend", "The LCD CPU asks for data block N again (0-based).", "N"},
        {"late-reply", "Before the answer to message N, send the answer before it once more.", "N"},
        {"foreign-reply", "Before the answer to message N, send an answer to another request.",
         "N"},
        {"slow-reply", "Hold the answer to message N back MS milliseconds.", "N:MS"},
        {"damaged-reply", "Damage one byte inside the answer to message N.", "N"},
        {"chaos",
         "Each message, either way, meets a fault with chance RATE (0.02): lost, late past the "
         "loader's limit or just within it, sent twice, cut short, or one byte damaged, drawn "
         "from SEED (the n-th start of a CPU from SEED + n); each is told on standard error.",
         "SEED[:RATE]"},
    });
    // Unknown options and missing values end here with the parser's own error text and code 2.
    if (!parser.parse(arguments)) {
        return SimEarlyEnd{parser.errorText(), 2};
    }
    // Help is checked before any value is validated, so --help works even alongside bad values.
    if (parser.isSet(help)) {
        return SimEarlyEnd{parser.helpText(), 0};
    }

    SimOptions options;
    options.headless = parser.isSet("headless");
    options.dump = parser.isSet("dump");
    options.setup.stateFolder = parser.value("state").toStdString();
    options.input = parser.value("in").toStdString();
    options.output = parser.value("out").toStdString();
    // --in and --out must be given both or neither, and when given, neither may be empty: "--in=
    // --out=x" fails.
    if (parser.isSet("in") != parser.isSet("out") ||
        (parser.isSet("in") && (options.input.empty() || options.output.empty()))) {
        return SimEarlyEnd{
            QStringLiteral("vx9kr-sim: --in and --out name the system's ports together"), 2};
    }
    bool powerOk = false;
    options.power = PowerFromText(parser.value("power"), powerOk);
    bool baudOk = false;
    // For example, 31250 baud gives 1e7 / 31250 = 320 µs per byte. 0 means no wire delay, and a
    // negative value fails the check below.
    const double baud = parser.value("wire-speed").toDouble(&baudOk);
    // Ten bits a byte on the cable: a start bit, eight data bits and a stop bit.
    options.setup.speed =
        baud > 0
            ? vx9kr::midi::WireSpeed{std::chrono::microseconds(static_cast<long long>(1e7 / baud))}
            : vx9kr::midi::WireSpeed::Instant();
    bool scaleOk = false;
    // The time scale must parse and be above 0. A factor of 2 halves the front panel's times.
    options.setup.ledTimeScale = parser.value("time-scale").toDouble(&scaleOk);
    Faults faults;
    // All checks sit in one expression. && stops at the first failing one, and the error message
    // does not say which option was at fault.
    const bool valid =
        powerOk && baudOk && baud >= 0 && scaleOk && options.setup.ledTimeScale > 0 &&
        Count(parser, "silent-from", faults.silentFrom) && Count(parser, "busy", faults.busy) &&
        Count(parser, "resend", faults.resend) && Count(parser, "late-reply", faults.lateReply) &&
        Count(parser, "foreign-reply", faults.foreignReply) &&
        Count(parser, "damaged-reply", faults.damagedReply) && SlowReply(parser, faults);
    std::uint64_t chaosSeed = 0;
    double chaosRate = 0;
    const bool chaos = parser.isSet("chaos");
    // The chaos value is checked only when --chaos is given.
    const bool chaosValid = !chaos || ChaosFromText(parser.value("chaos"), chaosSeed, chaosRate);
    if (!valid || !chaosValid) {
        return SimEarlyEnd{
            QStringLiteral("vx9kr-sim: an option's value is not one it takes; see --help"), 2};
    }
    // The fault callbacks are installed even when no fault option was given.
    PutFaults(faults, options.setup);
    if (chaos)
        PutChaos(chaosSeed, chaosRate, options.setup);
    return options;
}
