// The faults a user can meet on a real MIDI service, each played against both loaders' engines
// as the operator runs them (vx9kr-flash, a process of its own) with the virtual VX9KR on a JACK
// server of the test's own. Each row strikes at a chosen request of a run and asserts what the
// operator sees, how long after the fault the run ended against the step's limit, that the
// loader's CPU stayed idle while it waited, that nothing went to the device after the failure,
// and that the loader's ports are gone from the server.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <functional>
#include <future>

#include "harness/ChildProcess.h"
#include "harness/DeviceOnJack.h"
#include "harness/TempFolder.h"
#include "sim/demo/DemoFirmware.h"
#include "tests/support/RequireJackServer.h"

using namespace std::chrono_literals;
using std::chrono::milliseconds;

namespace vx9kr::test {
namespace {

enum class Loader { Lcd, EraseAd, Main };

// What the test does to the world at the fault's moment.
enum class Strike {
    None,         // the device's own behaviour is the fault
    ClosePorts,   // the device's ports go away, as when its cable is pulled
    KillServer,   // the JACK server dies
    StallLoader,  // the loader stops for a while (SIGSTOP), as a process starved of the CPU
};

// When it strikes, as to the request `at` of the run.
enum class Moment {
    OnArrival,   // as the request arrives, before the device sees it
    WithAnswer,  // as the answer goes: the device's input is gone before it leaves, its output
                 // after
    InPause,     // half a second after the answer, while the loader pauses before its next request
};

enum class Outcome {
    Completes,    // the run ends well: the fault is one the engine rides out
    FailsAtOnce,  // the run fails well inside the step's limit
    WaitsLimit,   // the run fails when the step's limit is up
    Endless,      // the protocol keeps polling; the operator's way out (Ctrl-C) ends it
    // Completes when the strays come between a reply and the next request, which discards them;
    // fails at once when one comes while a request waits, which takes it for its reply. Which of
    // the two is the service's timing, not the device's.
    CompletesOrFailsAtOnce,
};

struct Row {
    const char* name;
    Loader loader;
    std::function<void(sim::LcdCpuBehaviour&)> lcd;
    std::function<void(sim::MainCpuBehaviour&)> main;
    std::size_t at;  // the request (ordinal since switching on) whose exchange the fault strikes
    Strike strike = Strike::None;
    Moment moment = Moment::OnArrival;
    Outcome outcome = Outcome::Completes;
    const char* sees = "";  // the line that the operator reads last
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

constexpr milliseconds kLcdLimit = 20000ms;  // every LCD exchange's time limit
constexpr milliseconds kMainLimit = 5000ms;  // every Main CPU reply's time limit
constexpr milliseconds kStall = 7000ms;      // longer than the Main CPU's limit
// Room for a slow or loaded machine past a limit; a wait taken twice, or none, still shows.
constexpr milliseconds kLate = 10000ms;

milliseconds Limit(Loader loader) {
    return loader == Loader::Main ? kMainLimit : kLcdLimit;
}

auto Lcd(std::function<void(sim::LcdCpuBehaviour&)> faults) {
    return faults;
}
auto Main(std::function<void(sim::MainCpuBehaviour&)> faults) {
    return faults;
}
auto Stray(sim::LcdStray kind, std::size_t at, int count = 1) {
    return Lcd([=](sim::LcdCpuBehaviour& b) {
        for (int i = 0; i < count; ++i)
            b.strayReplies.push_back({at, kind, {}});
    });
}

constexpr auto kLcdRequest = 2;      // VERSION, the third request of an LCD update
constexpr auto kLcdBeforePause = 3;  // the loader waits two seconds before the request after it
constexpr auto kMainRequest = 1;     // Select Device, the second of a Main CPU load

std::vector<Row> Rows() {
    using enum Outcome;
    using enum Strike;
    using enum Moment;
    using sim::LcdStray;
    const auto L = Loader::Lcd;
    const auto M = Loader::Main;
    const std::size_t l = kLcdRequest, m = kMainRequest;
    const auto none = std::function<void(sim::LcdCpuBehaviour&)>();
    const auto noMain = std::function<void(sim::MainCpuBehaviour&)>();
    const std::vector<std::uint8_t> foreign{0xF0, 0x43, 0x50, 0x03, 0x00, 0x04, 0x42, 0x01, 0xF7};
    const std::vector<std::uint8_t> shortOne{0xF0, 0x43, 0x50, 0xF7};
    return {
        // The device says nothing more.
        {"LcdDeviceSilent", L, Lcd([=](auto& b) { b.silentFrom = l; }), noMain, l, None, OnArrival,
         WaitsLimit, "MIDI error 10."},
        {"MainDeviceSilent", M, none, Main([=](auto& b) { b.silentFrom = m; }), m, None, OnArrival,
         WaitsLimit, "Select Device failed!!"},
        // The answer comes late: just inside the limit, and just past it.
        {"LcdReplyJustInTime", L, Lcd([=](auto& b) { b.slowReplies[l] = kLcdLimit - 3s; }), noMain,
         l, None, OnArrival, Completes, "Complete!"},
        {"LcdReplyTooLate", L, Lcd([=](auto& b) { b.slowReplies[l] = kLcdLimit + 3s; }), noMain, l,
         None, OnArrival, WaitsLimit, "MIDI error 10."},
        {"MainReplyJustInTime", M, none, Main([=](auto& b) { b.slowReplies[m] = kMainLimit - 2s; }),
         m, None, OnArrival, Completes, "Complete! Please, restart."},
        {"MainReplyTooLate", M, none, Main([=](auto& b) { b.slowReplies[m] = kMainLimit + 2s; }), m,
         None, OnArrival, WaitsLimit, "Select Device failed!!"},
        // Before the answer come messages that are not it: another request's answer, a short
        // one, the previous answer again, one longer than any reply buffer.
        {"LcdForeignReply", L, Stray(LcdStray::ForeignReply, l), noMain, l, None, OnArrival,
         Completes, "Complete!"},
        {"LcdShortReply", L, Stray(LcdStray::ShortReply, l), noMain, l, None, OnArrival, Completes,
         "Complete!"},
        {"LcdStaleReply", L, Stray(LcdStray::LateReply, l), noMain, l, None, OnArrival, Completes,
         "Complete!"},
        {"LcdOversizedReply", L, Stray(LcdStray::OversizedReply, l), noMain, l, None, OnArrival,
         Completes, "Complete!"},
        {"MainForeignReply", M, none, Main([=](auto& b) {
             b.unasked.push_back({m, foreign});
         }),
         m, None, OnArrival, FailsAtOnce, "Select Device failed!!"},
        {"MainShortReply", M, none, Main([=](auto& b) {
             b.unasked.push_back({m, shortOne});
         }),
         m, None, OnArrival, FailsAtOnce, "Select Device failed!!"},
        {"MainStaleReply", M, none, Main([=](auto& b) {
             b.unasked.push_back({m, {}});
         }),
         m, None, OnArrival, FailsAtOnce, "Select Device failed!!"},
        {"MainOversizedReply", M, none, Main([=](auto& b) { b.oversizedReplies.insert(m); }), m,
         None, OnArrival, Completes, "Complete! Please, restart."},
        // A burst of messages that nobody asked for.
        {"LcdBurstOfUnasked", L, Stray(LcdStray::ForeignReply, l, 200), noMain, l, None, OnArrival,
         Completes, "Complete!"},
        {"MainBurstOfUnasked", M, none, Main([=](auto& b) {
             for (int i = 0; i < 200; ++i)
                 b.unasked.push_back({m, {}, sim::MainCpuUnaskedWhen::AfterReply});
         }),
         m, None, OnArrival, CompletesOrFailsAtOnce, "Copy failed!!"},
        // Bytes damaged inside the answer.
        {"LcdCorruptedReply", L, Lcd([=](auto& b) {
             b.corruptReplies.push_back({l, 6, 0x01});
         }),
         noMain, l, None, OnArrival, WaitsLimit, "MIDI error 10."},
        {"MainCorruptedReply", M, none, Main([=](auto& b) { b.corruptReplies.insert(m); }), m, None,
         OnArrival, FailsAtOnce, "Select Device failed!!"},
        // The device asks for a block again without end, is busy without end, erases without
        // end, reports progress without end.
        {"LcdResendStorm", L, Lcd([](auto& b) { b.resendBlocks[0] = INT_MAX; }), noMain, 0, None,
         OnArrival, Endless, ""},
        {"LcdBusyForEver", L, Lcd([](auto& b) { b.defaultBusyAnswers = INT_MAX; }), noMain, 0, None,
         OnArrival, Endless, ""},
        {"AdEraseForEver", Loader::EraseAd, Lcd([](auto& b) {
             b.adEraseSteps = {0, 40};
         }),
         noMain, 0, None, OnArrival, Endless, ""},
        {"MainProgressForEver", M, none, Main([](auto& b) {
             b.progressReports[sim::MainCpuRequest::Copy] = std::vector<std::uint32_t>(1000000, 0);
         }),
         0, None, OnArrival, Endless, ""},
        // The device's ports go away while the loader waits for an answer.
        {"LcdPortsVanish", L, none, noMain, l, ClosePorts, OnArrival, WaitsLimit, "MIDI error 10."},
        {"MainPortsVanish", M, none, noMain, m, ClosePorts, OnArrival, WaitsLimit,
         "Select Device failed!!"},
        // The loader's output refuses its next request: the port it reached has gone.
        {"LcdOutputRefuses", L, none, noMain, l, ClosePorts, WithAnswer, FailsAtOnce,
         "MIDI error 6."},
        {"MainOutputRefuses", M, none, noMain, m, ClosePorts, WithAnswer, FailsAtOnce,
         "Copy failed!!"},
        // The server dies while the loader waits for an answer; or between two requests, so that
        // the next one finds it gone (the Main CPU's load has no pause between its requests).
        {"LcdServerKilled", L, none, noMain, l, KillServer, OnArrival, WaitsLimit,
         "MIDI error 10."},
        {"MainServerKilled", M, none, noMain, m, KillServer, OnArrival, WaitsLimit,
         "Select Device failed!!"},
        {"LcdServerKilledInAPause", L, none, noMain, kLcdBeforePause, KillServer, InPause,
         FailsAtOnce, "MIDI error 6."},
        // The loader's process stalls; its client misses the server's cycles meanwhile.
        {"LcdLoaderStalls", L, none, noMain, l, StallLoader, OnArrival, WaitsLimit,
         "MIDI error 10."},
        {"MainLoaderStalls", M, none, noMain, m, StallLoader, OnArrival, WaitsLimit,
         "Select Device failed!!"},
    };
}

class FaultMatrix : public testing::TestWithParam<Row> {
  protected:
    void SetUp() override {
        RequireJackServer(server_);
        if (IsSkipped() || HasFailure())
            return;
        for (const auto& [name, bytes] : sim::DemoLcdFiles("0200"))
            Write(folder_.Path() / "LCD" / name, bytes);
        Write(folder_.Path() / "Main" / "vx9kr_v120.pgm", sim::DemoMainImageFile("V1.20"));
    }

    static void Write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    std::vector<std::string> Command(Loader loader) const {
        std::vector<std::string> command{VX9KR_FLASH_PROGRAM};
        const std::vector<std::string> ports{"--in", "VX9KR:MIDI OUT", "--out", "VX9KR:MIDI IN"};
        switch (loader) {
            case Loader::Lcd:
                command.push_back("lcd");
                command.insert(command.end(), ports.begin(), ports.end());
                command.insert(command.end(), {"--folder", (folder_.Path() / "LCD").string()});
                break;
            case Loader::EraseAd:
                command.push_back("erase-ad");
                command.insert(command.end(), ports.begin(), ports.end());
                break;
            case Loader::Main:
                command.push_back("main");
                command.insert(command.end(), ports.begin(), ports.end());
                command.insert(command.end(),
                               {"--file", (folder_.Path() / "Main" / "vx9kr_v120.pgm").string()});
                break;
        }
        return command;
    }

    // Runs `action` after `pause` on a thread of its own.
    void Later(milliseconds pause, std::function<void()> action) {
        std::lock_guard lock(mutex_);
        strikes_.push_back(std::async(std::launch::async, [pause, action = std::move(action)] {
            std::this_thread::sleep_for(pause);
            action();
        }));
    }
    void WaitForStrikes() {
        std::vector<std::future<void>> strikes;
        {
            std::lock_guard lock(mutex_);
            strikes = std::move(strikes_);
        }
        for (std::future<void>& strike : strikes)
            strike.wait();
    }

    // The last line of the loader's own reports (not its closing word on standard error).
    static std::string LastReport(const ChildProcess& loader) {
        const auto lines = loader.Lines();
        const auto report = std::find_if(lines.rbegin(), lines.rend(), [](const auto& line) {
            return !line.text.starts_with("vx9kr-flash:");
        });
        return report == lines.rend() ? "" : report->text;
    }

    // The kit's ports that the server still has.
    static std::string KitPorts(const DeviceOnJack& device) {
        std::string ports;
        for (const std::string& port : device.OtherPorts()) {
            if (port.starts_with("VX9KR Kit"))
                ports += port + " ";
        }
        return ports;
    }

    JackServer server_;
    TempFolder folder_;
    std::mutex mutex_;  // guards what follows, and what the device's threads note in a test
    std::vector<std::future<void>> strikes_;
};

TEST_P(FaultMatrix, EndsAsTheOperatorIsToldWithinItsBound) {
    const Row& row = GetParam();
    std::unique_ptr<ChildProcess> loader;
    std::optional<SteadyTime> faultTime;
    std::chrono::microseconds cpuAtFaultTime{0};

    const auto noteFault = [&] {
        std::lock_guard lock(mutex_);
        if (faultTime)
            return;
        faultTime = std::chrono::steady_clock::now();
        cpuAtFaultTime = loader ? loader->CpuTime() : std::chrono::microseconds(0);
    };
    // Runs the strike. On the device's threads, so what must not run there runs on a thread.
    DeviceOnJack* device = nullptr;
    const auto strike = [&] {
        noteFault();
        switch (row.strike) {
            case Strike::None:
                break;
            case Strike::KillServer:
                server_.Kill();
                break;
            case Strike::ClosePorts:
                if (row.moment == Moment::WithAnswer) {
                    // The input first, so that the answer still goes and the next request
                    // finds the port gone.
                    device->CloseInput();
                    Later(200ms, [&] { device->ClosePorts(); });
                } else {
                    Later(0ms, [&] { device->ClosePorts(); });
                }
                break;
            case Strike::StallLoader:
                loader->Signal(SIGSTOP);
                Later(kStall, [&] { loader->Signal(SIGCONT); });
                break;
        }
    };
    const auto onArrival = [&](std::size_t ordinal) {
        if (ordinal != row.at || row.moment != Moment::OnArrival || !loader)
            return true;
        strike();
        // A device whose ports go, or whose server dies, as the request comes answers nothing.
        return row.strike == Strike::None || row.strike == Strike::StallLoader;
    };
    const auto onAnswer = [&](std::size_t ordinal) {
        if (ordinal != row.at)
            return;
        if (row.moment == Moment::WithAnswer)
            strike();
        if (row.moment == Moment::InPause)
            Later(500ms, strike);
    };

    sim::VirtualVx9krSetup setup;
    setup.stateFolder = folder_.Path() / "device";
    setup.speed = midi::WireSpeed::Instant();
    setup.lcdFaults = row.lcd;
    setup.mainFaults = row.main;
    DeviceOnJack theDevice(
        setup, row.loader == Loader::Main ? sim::DevicePower::Boot : sim::DevicePower::On,
        onArrival, onAnswer);
    ASSERT_TRUE(theDevice.Ready()) << theDevice.Ready().Error();
    device = &theDevice;

    loader = std::make_unique<ChildProcess>(
        Command(row.loader), std::map<std::string, std::string>{{"VX9KR_MIDI", "jack"}});
    const milliseconds limit = Limit(row.loader);
    if (row.outcome == Outcome::Endless) {
        // The device keeps the loader at it; the loader keeps polling, idle between polls, until
        // the operator presses Ctrl-C.
        ASSERT_FALSE(loader->WaitForEnd(15s)) << loader->Output();
        const std::size_t polled = theDevice.Arrivals().size();
        ASSERT_FALSE(loader->WaitForEnd(6s)) << loader->Output();
        EXPECT_GT(theDevice.Arrivals().size(), polled);
        loader->Signal(SIGINT);
        const auto interrupted = std::chrono::steady_clock::now();
        ASSERT_TRUE(loader->WaitForEnd(5s)) << loader->Output();
        EXPECT_EQ(loader->ExitStatus(), 128 + SIGINT);
        EXPECT_LT(loader->EndTime() - interrupted, 2s);
    } else {
        ASSERT_TRUE(loader->WaitForEnd(180s)) << loader->Output();
    }
    WaitForStrikes();
    SCOPED_TRACE(loader->Output());

    SteadyTime fault;
    std::chrono::microseconds cpuAtFault;
    {
        std::lock_guard lock(mutex_);
        ASSERT_TRUE(faultTime) << "the run never reached request " << row.at;
        fault = *faultTime;
        cpuAtFault = cpuAtFaultTime;
    }
    const auto afterFault = loader->EndTime() - fault;
    RecordProperty("ended_after_fault_ms",
                   static_cast<int>(std::chrono::duration_cast<milliseconds>(afterFault).count()));
    // What the run showed when it may end either way: the checks below are those of the way it
    // took.
    Outcome outcome = row.outcome;
    std::string sees = row.sees;
    if (outcome == Outcome::CompletesOrFailsAtOnce) {
        outcome = loader->ExitStatus() == 0 ? Outcome::Completes : Outcome::FailsAtOnce;
        if (outcome == Outcome::Completes)
            sees = row.loader == Loader::Lcd ? "Complete!" : "Complete! Please, restart.";
    }
    switch (outcome) {
        case Outcome::Completes:
            EXPECT_EQ(loader->ExitStatus(), 0);
            break;
        case Outcome::FailsAtOnce:
            EXPECT_EQ(loader->ExitStatus(), 1);
            EXPECT_LT(afterFault, limit / 2);
            break;
        case Outcome::WaitsLimit:
            EXPECT_EQ(loader->ExitStatus(), 1);
            EXPECT_GT(afterFault, limit - 1s);
            EXPECT_LT(afterFault, limit + kLate);
            break;
        case Outcome::Endless:
        case Outcome::CompletesOrFailsAtOnce:
            break;
    }
    // The failure may end the line of the step it broke ("Remove directory.MIDI error 6.").
    if (outcome != Outcome::Endless) {
        EXPECT_TRUE(LastReport(*loader).ends_with(sees)) << LastReport(*loader);
    }

    // Idle while it waited: a loop that spins would take a core for the whole wait.
    const auto cpuAfterFault = loader->CpuTime() - cpuAtFault;
    EXPECT_LT(cpuAfterFault,
              std::chrono::duration_cast<std::chrono::microseconds>(afterFault) / 20 + 500ms)
        << "CPU " << cpuAfterFault.count() << " us in "
        << std::chrono::duration_cast<milliseconds>(afterFault).count() << " ms";

    // A run that waits out its limit sends nothing while it waits. One that fails at once sends
    // nothing after its failure; only the request whose answer failed may still be on its way
    // (a wrong answer that was there already fails it before the server has carried it).
    if (outcome == Outcome::FailsAtOnce || outcome == Outcome::WaitsLimit) {
        const std::optional<SteadyTime> failed = loader->TimeOf(sees);
        ASSERT_TRUE(failed);
        const SteadyTime quietFrom = outcome == Outcome::WaitsLimit ? fault : *failed;
        const auto arrivals = theDevice.Arrivals();
        const auto late = std::count_if(arrivals.begin(), arrivals.end(),
                                        [&](SteadyTime arrival) { return arrival > quietFrom; });
        EXPECT_LE(late, outcome == Outcome::FailsAtOnce ? 1 : 0);
    }

    // Its ports are gone from the server (of which the killed rows have none).
    if (row.strike != Strike::KillServer) {
        const auto giveUp = std::chrono::steady_clock::now() + 5s;
        while (KitPorts(theDevice) != "" && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(50ms);
        EXPECT_EQ(KitPorts(theDevice), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FaultMatrix, testing::ValuesIn(Rows()),
                         [](const testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace vx9kr::test
