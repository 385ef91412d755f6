#pragma once

#include "platform/Clock.h"

class QObject;
class QThread;

namespace vx9kr {

// The clock of code that runs on a window's own thread and waits there: for a pause, or for the
// device to answer. While such a wait lasts, the window goes on repainting and answering the
// desktop, so that it never looks hung; the operator's input stays queued until the code serves
// the window itself. Waits on other threads, and time itself, are the inner clock's.
class WindowServingClock final : public Clock {
  public:
    // How long the window goes unserved at most while its thread waits.
    static constexpr Duration kServeEvery = std::chrono::milliseconds(20);

    // `window` tells the thread whose waits serve it.
    WindowServingClock(Clock& inner, const QObject& window);

    Duration Now() const override { return inner_.Now(); }
    bool WaitUntil(std::unique_lock<std::mutex>& lock, Duration deadline,
                   const std::function<bool()>& ready, Role role = Role::Foreground) override;
    void NotifyAll() override { inner_.NotifyAll(); }
    void BeginBackgroundWork() override { inner_.BeginBackgroundWork(); }
    void EndBackgroundWork() override { inner_.EndBackgroundWork(); }
    std::mutex& Mutex() override { return inner_.Mutex(); }

  private:
    Clock& inner_;
    QThread* const windowThread_;
};

}  // namespace vx9kr
