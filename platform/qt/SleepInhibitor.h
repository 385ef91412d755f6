#pragma once

#include <memory>

namespace vx9kr {

// Keeps the computer from going to sleep for as long as it lives, where the platform lets a
// program ask that: on Linux a logind inhibitor lock ("sleep:idle", mode "block") over the system
// bus, on Windows the thread's execution state, on macOS a power assertion. Where none of these
// can be had it does nothing, and says nothing.
class SleepInhibitor {
  public:
    // `who` and `why` are what the system shows to anyone who asks why sleep is held off.
    SleepInhibitor(const char* who, const char* why);
    ~SleepInhibitor();
    SleepInhibitor(const SleepInhibitor&) = delete;
    SleepInhibitor& operator=(const SleepInhibitor&) = delete;

    // Whether the system took the request.
    bool Held() const { return lock_ != nullptr; }

  private:
    struct Lock;
    std::unique_ptr<Lock> lock_;
};

}  // namespace vx9kr
