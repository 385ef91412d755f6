// A fake logind on a bus of the tests' own: it owns org.freedesktop.login1 and answers
// Inhibit as logind does, with a file descriptor that holds the lock for as long as the caller
// keeps it open. For the tests it also answers Held: the locks still held, each as
// "what|who|why|mode". Usage: fake_logind (on the bus that DBUS_SYSTEM_BUS_ADDRESS names).

#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QSocketNotifier>
#include <cstdio>
#include <map>

class FakeLoginManager final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

  public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why,
                                    const QString& mode) {
        int ends[2];
        if (pipe(ends) != 0)
            return {};
        // The caller holds the writing end; once every copy of it is closed, the reading end
        // sees the end of the pipe and the lock is gone.
        auto* notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, this);
        m_locks[notifier] = QStringList{what, who, why, mode}.join('|');
        connect(notifier, &QSocketNotifier::activated, this, [this, notifier] {
            char byte;
            if (read(static_cast<int>(notifier->socket()), &byte, 1) > 0)
                return;
            close(static_cast<int>(notifier->socket()));
            m_locks.erase(notifier);
            notifier->deleteLater();
        });
        QDBusUnixFileDescriptor held(ends[1]);
        close(ends[1]);
        return held;
    }

    QStringList Held() const {
        QStringList held;
        for (const auto& [notifier, lock] : m_locks)
            held << lock;
        return held;
    }

  private:
    std::map<QSocketNotifier*, QString> m_locks;
};

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QDBusConnection bus = QDBusConnection::systemBus();
    FakeLoginManager manager;
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/login1"), &manager,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.login1"))) {
        std::fprintf(stderr, "fake_logind: cannot serve on the bus\n");
        return 1;
    }
    return QCoreApplication::exec();
}

#include "FakeLogind.moc"
