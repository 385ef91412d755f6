#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace vx9kr::test {

// A D-Bus daemon of the test's own in place of the system bus, with a fake logind on it, for
// code that asks logind to hold off sleep. Start it before anything in the process talks to the
// system bus: it points DBUS_SYSTEM_BUS_ADDRESS at itself for this process and its children.
class PrivateSystemBus {
  public:
    PrivateSystemBus() = default;
    ~PrivateSystemBus();
    PrivateSystemBus(const PrivateSystemBus&) = delete;
    PrivateSystemBus& operator=(const PrivateSystemBus&) = delete;

    // False, with `why` set, when the daemon or the fake logind did not come up within a few
    // seconds.
    bool Start(const QString& fakeLogind, QString& why);

    // The sleep locks that the fake logind holds, each "what|who|why|mode".
    QStringList HeldLocks() const;

  private:
    QProcess m_daemon;
    QProcess m_logind;
};

}  // namespace vx9kr::test
