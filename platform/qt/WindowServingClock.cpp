#include "platform/qt/WindowServingClock.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>

namespace vx9kr {

WindowServingClock::WindowServingClock(Clock& inner, const QObject& window)
    : inner_(inner), windowThread_(window.thread()) {}

bool WindowServingClock::WaitUntil(std::unique_lock<std::mutex>& lock, Duration deadline,
                                   const std::function<bool()>& ready, Role role) {
    if (role == Role::Background || QThread::currentThread() != windowThread_)
        return inner_.WaitUntil(lock, deadline, ready, role);
    for (;;) {
        const Duration slice = std::min(deadline, DeadlineAfter(kServeEvery));
        if (inner_.WaitUntil(lock, slice, ready, role))
            return true;
        if (Now() >= deadline)
            return false;
        // Painting and the desktop's requests only; clicks and keys wait for the code's own
        // moment to serve the window. The lock is let go, as whatever runs may set an event.
        lock.unlock();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        lock.lock();
    }
}

}  // namespace vx9kr
