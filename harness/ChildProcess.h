#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vx9kr::test {

using SteadyTime = std::chrono::steady_clock::time_point;

// A program run in a process of its own, as an operator starts it from a terminal: each line it
// writes (standard output and error together) with the moment it came, how it ended, and the CPU
// time it took. Killed, if it still runs, when this goes.
class ChildProcess {
  public:
    struct Line {
        SteadyTime time;
        std::string text;
    };

    // `environment` is added to this process's own.
    ChildProcess(const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& environment);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t Pid() const { return pid_; }
    void Signal(int signal) const;

    // Waits for at most `limit` for the program to end; false when it still runs.
    bool WaitForEnd(std::chrono::milliseconds limit);
    // Once it has ended: the exit status, or 128 plus the signal that ended it.
    int ExitStatus() const;
    SteadyTime EndTime() const;
    // The CPU time it has taken so far, or in all once it has ended.
    std::chrono::microseconds CpuTime() const;
    // Once it has ended: the most memory it held at once, in KiB.
    std::size_t PeakResidentKb() const;

    std::vector<Line> Lines() const;
    // When the first line holding `text` came.
    std::optional<SteadyTime> TimeOf(const std::string& text) const;
    std::string Output() const;

  private:
    void ReadOutput(int from);
    void AwaitEnd();

    pid_t pid_ = -1;
    std::thread reader_;
    std::thread waiter_;

    mutable std::mutex mutex_;  // guards what follows
    std::condition_variable ended_;
    std::vector<Line> lines_;
    bool hasEnded_ = false;
    int status_ = 0;
    SteadyTime endTime_{};
    std::chrono::microseconds cpuTime_{0};
    std::size_t peakResidentKb_ = 0;
};

}  // namespace vx9kr::test
