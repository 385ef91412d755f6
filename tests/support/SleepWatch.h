#pragma once

#include <QString>
#include <QStringList>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include "tests/support/PrivateSystemBus.h"
#endif

namespace vx9kr::test {

// What the system has been asked about sleep, as a test sees it: on Linux the locks that a
// fake logind holds on a system bus of the test's own; on Windows the execution state that the
// process has set for good.
class SleepWatch {
  public:
    // What the guide holds while a loader runs.
    static QStringList WhileLoading() {
#ifdef Q_OS_WIN
        return {"ES_CONTINUOUS|ES_SYSTEM_REQUIRED"};
#else
        return {"sleep:idle|Flashguide|VX9KR firmware update in progress|block"};
#endif
    }

    // Before anything of the process talks to the system bus. False, with `why`, when the fake
    // logind cannot be had.
    bool Start(const QString& fakeLogind, QString& why) {
#ifdef Q_OS_WIN
        Q_UNUSED(fakeLogind);
        Q_UNUSED(why);
        return true;
#else
        return m_bus.Start(fakeLogind, why);
#endif
    }

    QStringList Held() const {
#ifdef Q_OS_WIN
        // A call without ES_CONTINUOUS leaves the lasting state as it is, and says what it was.
        const EXECUTION_STATE state = SetThreadExecutionState(ES_SYSTEM_REQUIRED);
        const EXECUTION_STATE held = ES_CONTINUOUS | ES_SYSTEM_REQUIRED;
        return (state & held) == held ? WhileLoading() : QStringList{};
#else
        return m_bus.HeldLocks();
#endif
    }

#ifndef Q_OS_WIN
  private:
    PrivateSystemBus m_bus;
#endif
};

}  // namespace vx9kr::test
