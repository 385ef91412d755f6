/*
 * Starts a program in a forked child whose standard output and error share one pipe, then runs two
 * threads until it ends. One reads the pipe and splits it into time-stamped lines; the other reaps
 * the child with wait4 and records its status, end time, CPU time and peak memory, then notifies
 * `ended_`. Everything those threads record sits under `mutex_`, so the accessors can be called
 * while the child runs. The destructor kills a child still running and joins both threads.
 */
#include "harness/ChildProcess.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vx9kr::test {
namespace {

std::chrono::microseconds Duration(const timeval& t) {
    return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
}

// The user and system time of a running process, from its stat file.
std::chrono::microseconds RunningCpuTime(pid_t pid) {
    // The name in field 2 is in parentheses and may hold spaces or ')', so the last ')' marks
    // where the fixed fields begin; an unreadable file leaves `stat` empty and the result zero.
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t afterName = stat.rfind(')');
    if (afterName == std::string::npos)
        return {};
    // Skipping ") " lands on the state, field 3.
    std::istringstream fields(stat.substr(afterName + 2));
    std::string field;
    long long user = 0, system = 0;
    // From the state (field 3) on: utime and stime are fields 14 and 15.
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14)
            user = std::atoll(field.c_str());
        if (number == 15)
            system = std::atoll(field.c_str());
    }
    // utime and stime count clock ticks: 250 ticks at 100 per second give 250 * 1000000 / 100 =
    // 2500000 µs; multiplying first keeps the fraction of a second.
    const long ticks = sysconf(_SC_CLK_TCK);
    return std::chrono::microseconds((user + system) * 1000000 / ticks);
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& environment) {
    int output[2];
    // On failure `pid_` stays -1 and no thread starts, so WaitForEnd never sees an end.
    if (pipe(output) != 0)
        return;
    // Prepared before the fork: the child only calls what is safe there.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> settings;
    // Inherited settings whose name is also given are dropped, so each name appears once, with the
    // given value.
    for (char** entry = environ; *entry; ++entry) {
        const std::string setting = *entry;
        if (!environment.count(setting.substr(0, setting.find('='))))
            settings.push_back(setting);
    }
    for (const auto& [name, value] : environment)
        settings.push_back(name + "=" + value);
    std::vector<char*> envp;
    // `envp` points into `settings`, which lives until the constructor returns, past the fork.
    for (std::string& setting : settings)
        envp.push_back(setting.data());
    envp.push_back(nullptr);

    pid_ = fork();
    if (pid_ == 0) {
        // Both streams go to the pipe's write end; the original descriptors are then closed so
        // only these two hold it.
        dup2(output[1], STDOUT_FILENO);
        dup2(output[1], STDERR_FILENO);
        close(output[0]);
        close(output[1]);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails; AwaitEnd then reports 127.
        _exit(127);
    }
    // The parent must drop its write end, or read would never return 0 and the reader would never
    // finish.
    close(output[1]);
    if (pid_ < 0) {
        close(output[0]);
        return;
    }
    reader_ = std::thread([this, from = output[0]] { ReadOutput(from); });
    waiter_ = std::thread([this] { AwaitEnd(); });
}

ChildProcess::~ChildProcess() {
    // A zero wait only checks `hasEnded_`.
    if (pid_ > 0 && !WaitForEnd(std::chrono::milliseconds(0))) {
        kill(pid_, SIGCONT);
        kill(pid_, SIGKILL);
    }
    if (waiter_.joinable())
        waiter_.join();
    if (reader_.joinable())
        reader_.join();
}

void ChildProcess::Signal(int signal) const {
    if (pid_ > 0)
        kill(pid_, signal);
}

void ChildProcess::ReadOutput(int from) {
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(from, buffer, sizeof buffer);
        // 0 is end of file; an error also ends the reading.
        if (count <= 0)
            break;
        // Every line completed by one read gets the time of that read.
        const SteadyTime now = std::chrono::steady_clock::now();
        pending.append(buffer, static_cast<std::size_t>(count));
        std::size_t end;
        // Either '\r' or '\n' ends a line and empty lines are dropped, so "a\r\nb\n" yields "a"
        // and "b".
        while ((end = pending.find_first_of("\r\n")) != std::string::npos) {
            std::lock_guard lock(mutex_);
            if (end > 0)
                lines_.push_back({now, pending.substr(0, end)});
            pending.erase(0, end + 1);
        }
    }
    close(from);
    std::lock_guard lock(mutex_);
    // Text left without a line end is kept once the pipe closes.
    if (!pending.empty())
        lines_.push_back({std::chrono::steady_clock::now(), pending});
}

void ChildProcess::AwaitEnd() {
    int status = 0;
    rusage usage{};
    // Blocks until the child ends and reaps it.
    const pid_t ended = wait4(pid_, &status, 0, &usage);
    std::lock_guard lock(mutex_);
    endTime_ = std::chrono::steady_clock::now();
    hasEnded_ = true;
    if (ended == pid_) {
        // A child killed by SIGKILL (9) reports 137.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        cpuTime_ = Duration(usage.ru_utime) + Duration(usage.ru_stime);
        peakResidentKb_ = static_cast<std::size_t>(usage.ru_maxrss);
    } else {
        // wait4 failed, as when `pid_` names no child.
        status_ = -1;
    }
    ended_.notify_all();
}

std::size_t ChildProcess::PeakResidentKb() const {
    std::lock_guard lock(mutex_);
    return peakResidentKb_;
}

bool ChildProcess::WaitForEnd(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return ended_.wait_for(lock, limit, [this] { return hasEnded_; });
}

int ChildProcess::ExitStatus() const {
    std::lock_guard lock(mutex_);
    return status_;
}

SteadyTime ChildProcess::EndTime() const {
    std::lock_guard lock(mutex_);
    return endTime_;
}

std::chrono::microseconds ChildProcess::CpuTime() const {
    {
        std::lock_guard lock(mutex_);
        // Once reaped the child's stat file is gone, so the figures from wait4 are used.
        if (hasEnded_)
            return cpuTime_;
    }
    return RunningCpuTime(pid_);
}

std::vector<ChildProcess::Line> ChildProcess::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::optional<SteadyTime> ChildProcess::TimeOf(const std::string& text) const {
    std::lock_guard lock(mutex_);
    for (const Line& line : lines_) {
        if (line.text.find(text) != std::string::npos)
            return line.time;
    }
    return std::nullopt;
}

std::string ChildProcess::Output() const {
    std::string text;
    // Lines copies the list under the lock, so this works on a snapshot.
    for (const Line& line : Lines())
        text += line.text + "\n";
    return text;
}

}  // namespace vx9kr::test
