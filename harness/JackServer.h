#pragma once

#include <sys/types.h>

#include <string>

#include "platform/Result.h"

namespace vx9kr::test {

// A JACK server of the test's own with the dummy driver, under a name no other test holds at
// the time, made the process's default (JACK_DEFAULT_SERVER) so that the programs the test
// starts reach it too: tests running side by side never share one. Stopped on destruction.
class JackServer {
  public:
    JackServer();
    ~JackServer();
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    // Fails while the server is not ready, saying why (no jackd installed, or what jackd said when
    // it would not start).
    const Result<void>& Ready() const { return ready_; }
    bool Installed() const { return installed_; }
    const std::string& HowStarted() const { return howStarted_; }

    // Ends the server at once, as a crash would.
    void Kill();

  private:
    bool Start(const char* const* arguments);
    void Stop(int signal);

    pid_t server_ = -1;
    int nameLock_ = -1;
    std::string log_;
    bool installed_ = false;
    Result<void> ready_;
    std::string howStarted_;
};

}  // namespace vx9kr::test
