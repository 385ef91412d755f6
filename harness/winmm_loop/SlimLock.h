#pragma once

#include <windows.h>

namespace vx9kr::loop {

// A lock of one process for std::lock_guard and std::unique_lock, on the system's own
// slim reader/writer lock, so that the driver needs no threading runtime beside Windows'.
class SlimLock {
  public:
    void lock() { AcquireSRWLockExclusive(&lock_); }
    void unlock() { ReleaseSRWLockExclusive(&lock_); }

  private:
    SRWLOCK lock_ = SRWLOCK_INIT;
};

}  // namespace vx9kr::loop
