/*
 * Starts a private dbus-daemon, reads the address it prints, and points DBUS_SYSTEM_BUS_ADDRESS at
 * it. Then it starts the fake logind and waits until that name is registered on this bus.
 * HeldLocks asks the fake logind over this bus with a blocking call. The destructor stops the fake
 * logind first and then the daemon.
 */
#include "tests/support/PrivateSystemBus.h"

#include <sys/prctl.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QThread>
#include <csignal>

namespace vx9kr::test {
namespace {

constexpr int kStartLimitMs = 10000;
const QString kLogind = QStringLiteral("org.freedesktop.login1");

}  // namespace

PrivateSystemBus::~PrivateSystemBus() {
    // Each process gets terminate, then kill if it has not ended within 3 s.
    for (QProcess* process : {&m_logind, &m_daemon}) {
        process->terminate();
        if (!process->waitForFinished(3000))
            process->kill();
        process->waitForFinished(3000);
    }
}

bool PrivateSystemBus::Start(const QString& fakeLogind, QString& why) {
    // Both go with the test, however it ends.
    for (QProcess* process : {&m_daemon, &m_logind})
        process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"),
                    QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(kStartLimitMs)) {
        why = "dbus-daemon does not start: " + m_daemon.errorString();
        return false;
    }
    // One deadline covers both the wait for the address and the wait for registration, so together
    // they take at most kStartLimitMs.
    QDeadlineTimer deadline(kStartLimitMs);
    while (!m_daemon.canReadLine() && !deadline.hasExpired())
        m_daemon.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    // With --print-address=1 the daemon writes its address as a line on stdout; if no line came
    // before the deadline, this is empty.
    const QByteArray address = m_daemon.readLine().trimmed();
    if (address.isEmpty()) {
        why = QStringLiteral("dbus-daemon gave no address");
        return false;
    }
    // Set before the first QDBusConnection::systemBus() call, which reads it.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);

    m_logind.setProcessChannelMode(QProcess::ForwardedChannels);
    m_logind.start(fakeLogind, {});
    if (!m_logind.waitForStarted(kStartLimitMs)) {
        why = "the fake logind does not start: " + m_logind.errorString();
        return false;
    }
    QDBusConnectionInterface* bus = QDBusConnection::systemBus().interface();
    // Polls every 20 ms; bus is null when no connection could be made.
    while (!(bus && bus->isServiceRegistered(kLogind)) && !deadline.hasExpired())
        QThread::msleep(20);
    if (!bus || !bus->isServiceRegistered(kLogind)) {
        why = QStringLiteral("the fake logind is not on the bus");
        return false;
    }
    return true;
}

QStringList PrivateSystemBus::HeldLocks() const {
    const QDBusMessage held = QDBusMessage::createMethodCall(
        kLogind, QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Held"));
    const QDBusMessage reply = QDBusConnection::systemBus().call(held, QDBus::Block, 5000);
    // An error or empty reply becomes a one-item list, so a comparison with the expected locks
    // fails and shows why.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {QStringLiteral("no answer from the fake logind")};
    return reply.arguments().front().toStringList();
}

}  // namespace vx9kr::test
