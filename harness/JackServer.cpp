#include "harness/JackServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace vx9kr::test {

namespace {

using namespace std::chrono_literals;

bool ServerAnswers() {
    return std::system("jack_lsp >/dev/null 2>&1") == 0;
}

bool OnPath(const char* program) {
    const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Synchronous mode (-S): in its default mode a server lets a client that is late from one cycle
// run alongside the next, and MIDI between two programs that answer each other (the kit and a
// device on the same server) is then lost or repeated at an xrun. Real-time scheduling where it
// is granted, with short periods; otherwise longer periods, since a server without real-time
// scheduling and with short periods misses cycles on a loaded machine.
const char* const kRealtime[] = {"jackd", "-S", "-R",    "-P", "70",  "-d",
                                 "dummy", "-r", "48000", "-p", "256", nullptr};
const char* const kOrdinary[] = {"jackd", "-S", "--no-realtime", "-d",   "dummy", "-r",
                                 "48000", "-p", "1024",          nullptr};

// JACK keeps a table of eight servers in shared memory, and frees the entry of a server that
// died without ending cleanly only when a server of the same name starts. Tests kill servers on
// purpose, so a new name for every server would fill the table for good; the names come from a
// small pool instead, each held through a lock file for as long as its server runs.
constexpr int kNames = 4;

int ClaimName(std::string& name) {
    const auto giveUp = std::chrono::steady_clock::now() + 120s;
    for (;;) {
        for (int slot = 0; slot < kNames; ++slot) {
            const std::string lock = "/tmp/vx9kr-jack-test-" + std::to_string(slot) + ".lock";
            const int fd = ::open(lock.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
            if (fd < 0)
                continue;
            if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
                name = "vx9kr-test-" + std::to_string(slot);
                return fd;
            }
            ::close(fd);
        }
        if (std::chrono::steady_clock::now() > giveUp)
            return -1;
        std::this_thread::sleep_for(100ms);
    }
}

std::string LastLines(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    if (all.size() > 400)
        all = all.substr(all.size() - 400);
    return all;
}

}  // namespace

JackServer::JackServer() {
    installed_ = OnPath("jackd") && OnPath("jack_lsp");
    if (!installed_) {
        ready_ = Failure{"jackd is not installed"};
        return;
    }
    std::string name;
    nameLock_ = ClaimName(name);
    if (nameLock_ < 0) {
        ready_ = Failure{"every server name of the tests stayed in use"};
        return;
    }
    setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
    log_ = "/tmp/vx9kr-jack-test-" + std::to_string(getpid()) + ".log";
    if (Start(kRealtime)) {
        howStarted_ = "started: jackd -S -R -P 70 -d dummy -r 48000 -p 256";
    } else if (Start(kOrdinary)) {
        howStarted_ = "started: jackd -S --no-realtime -d dummy -r 48000 -p 1024";
    } else {
        ready_ = Failure{"jackd would not start:\n" + LastLines(log_)};
    }
}

JackServer::~JackServer() {
    Stop(SIGTERM);
    std::remove(log_.c_str());
    if (nameLock_ >= 0)
        ::close(nameLock_);
}

void JackServer::Kill() {
    Stop(SIGKILL);
}

bool JackServer::Start(const char* const* arguments) {
    server_ = fork();
    if (server_ < 0)
        return false;
    if (server_ == 0) {
        const int log = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0) {
            dup2(log, 1);
            dup2(log, 2);
        }
        execvp(arguments[0], const_cast<char* const*>(arguments));
        _exit(127);
    }
    // Ready when jack_lsp answers, usually within a fraction of a second.
    const auto giveUp = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < giveUp) {
        int status = 0;
        if (waitpid(server_, &status, WNOHANG) == server_) {
            server_ = -1;
            return false;
        }
        if (ServerAnswers())
            return true;
        std::this_thread::sleep_for(50ms);
    }
    Stop(SIGTERM);
    return false;
}

void JackServer::Stop(int signal) {
    if (server_ <= 0)
        return;
    kill(server_, signal);
    int status = 0;
    const auto giveUp = std::chrono::steady_clock::now() + 5s;
    while (waitpid(server_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > giveUp) {
            kill(server_, SIGKILL);
            waitpid(server_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(20ms);
    }
    server_ = -1;
}

}  // namespace vx9kr::test
