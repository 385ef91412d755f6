#pragma once

#include <sys/types.h>

#include <string>

namespace vx9kr::test {

// A JACK server of the test's own with the dummy driver, named after the test process and made
// the process's default (JACK_DEFAULT_SERVER), so that tests running side by side never share
// one, and the programs the test starts reach it too. Stopped again on destruction.
class JackServer {
  public:
    JackServer();
    ~JackServer();
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;

    // Empty when the server is ready; else why not (no jackd installed, or it would not start).
    const std::string& Problem() const { return problem_; }
    bool Installed() const { return installed_; }
    const std::string& HowStarted() const { return howStarted_; }

    // Ends the server at once, as a crash would.
    void Kill();

  private:
    bool Start(const char* const* arguments);
    void Stop(int signal);

    pid_t server_ = -1;
    bool installed_ = false;
    std::string problem_;
    std::string howStarted_;
};

}  // namespace vx9kr::test
