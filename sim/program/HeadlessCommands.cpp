/*
 * Drives the device from text commands. A detached thread reads standard input line by line and
 * posts each line to this object's thread. There, Run turns the line into a power change, a JSON
 * dump or a quit, and OnLine prints the answer. On Unix, SIGINT and SIGTERM quit the event loop:
 * the handler writes a byte to a pipe, and a socket notifier watching that pipe calls quit from
 * ordinary code.
 */
#include "sim/program/HeadlessCommands.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

#include "sim/program/StateDump.h"

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using vx9kr::sim::DevicePower;

HeadlessCommands::HeadlessCommands(vx9kr::sim::VirtualVx9kr& device) : device_(device) {
    // Reading standard input blocks; the thread stays behind the program's end when nothing more
    // comes, which the end of the process ends with it.
    reader_ = std::thread([this] {
        std::string line;
        while (std::getline(std::cin, line)) {
            // The call is queued, so OnLine runs on the thread that owns this object, never on the
            // reader thread. Each line is copied into the lambda as a QString.
            QMetaObject::invokeMethod(
                this, [this, text = QString::fromStdString(line)] { OnLine(text); },
                Qt::QueuedConnection);
        }
    });
    reader_.detach();
}

HeadlessCommands::~HeadlessCommands() = default;

QString HeadlessCommands::Run(const QString& line, bool& quit) {
    quit = false;
    // simplified trims the ends and collapses inner whitespace, so "  power   on " matches "power
    // on". Matching is case-sensitive.
    const QString command = line.simplified();
    const auto power = [&](DevicePower to, const char* said) {
        const vx9kr::Result<void> switched = device_.SetPower(to);
        return switched ? QString::fromUtf8(said)
                        : "cannot keep the state: " + QString::fromStdString(switched.Error());
    };
    if (command == "power on")
        return power(DevicePower::On, "switched on");
    if (command == "power boot")
        return power(DevicePower::Boot, "switched on in boot mode");
    if (command == "power off")
        return power(DevicePower::Off, "switched off");
    if (command == "dump")
        return QString::fromUtf8(DumpDeviceState(device_.State())).trimmed();
    if (command == "quit") {
        quit = true;
        return QStringLiteral("ending");
    }
    // A blank line gets an empty answer, which OnLine does not print.
    if (command.isEmpty())
        return {};
    return "unknown command '" + command + "'; see --help";
}

void HeadlessCommands::OnLine(const QString& line) {
    bool quit = false;
    const QString answer = Run(line, quit);
    if (!answer.isEmpty()) {
        std::printf("%s\n", qPrintable(answer));
        // Flushing makes each answer reach a program reading through a pipe at once, not when the
        // buffer fills.
        std::fflush(stdout);
    }
    if (quit)
        QCoreApplication::quit();
}

#ifdef Q_OS_UNIX
namespace {

int g_signalPipe[2] = {-1, -1};

// The handler only writes one byte; the notifier then does the quitting outside the handler.
void OnSignal(int) {
    const char byte = 1;
    // Nothing to do when the pipe is full: a quit is under way already.
    [[maybe_unused]] const auto written = write(g_signalPipe[1], &byte, 1);
}

}  // namespace

void QuitOnTerminationSignals() {
    // If no pipe can be made, nothing is installed and the signals keep their default action.
    if (pipe(g_signalPipe) != 0)
        return;
    // qApp is the notifier's parent, so the notifier lives as long as the application.
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, &QCoreApplication::quit);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
}
#else
void QuitOnTerminationSignals() {}
#endif
