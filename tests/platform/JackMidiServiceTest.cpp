#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "platform/SystemClock.h"
#include "platform/midi/MidiServiceFactory.h"
#include "platform/midi/jack/JackMidiService.h"
#include "tests/support/RequireJackServer.h"

using namespace std::chrono_literals;
using namespace vx9kr::midi;
using vx9kr::test::JackServer;
using vx9kr::test::RequireJackServer;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Steady = std::chrono::steady_clock;

Bytes SysEx(std::size_t length, std::uint8_t seed) {
    Bytes message(length);
    message.front() = 0xF0;
    for (std::size_t i = 1; i + 1 < length; ++i)
        message[i] = (seed * 31 + i) & 0x7F;
    message.back() = 0xF7;
    return message;
}

int FindPort(const std::vector<PortInfo>& ports, const std::string& name) {
    const auto found =
        std::find_if(ports.begin(), ports.end(), [&](const PortInfo& p) { return p.name == name; });
    return found == ports.end() ? -1 : found->number;
}

std::string Names(const std::vector<PortInfo>& ports) {
    std::string names;
    for (const PortInfo& port : ports)
        names += " [" + std::to_string(port.number) + " " + port.name + "]";
    return names;
}

// What a port's handlers were given, for the test's thread to wait for.
class Heard {
  public:
    void Add(const ReceivedBuffer& buffer) {
        std::lock_guard lock(mutex_);
        messages_.emplace_back(buffer.bytes.begin(), buffer.bytes.end());
        changed_.notify_all();
    }
    void Add(SendOutcome outcome) {
        std::lock_guard lock(mutex_);
        outcomes_.push_back(outcome);
        changed_.notify_all();
    }
    std::vector<Bytes> Messages(std::size_t count, std::chrono::milliseconds limit = 10s) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, limit, [&] { return messages_.size() >= count; });
        return messages_;
    }
    std::optional<SendOutcome> Outcome(std::size_t index, std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, limit, [&] { return outcomes_.size() > index; }))
            return std::nullopt;
        return outcomes_[index];
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Bytes> messages_;
    std::vector<SendOutcome> outcomes_;
};

// A peer on the server that sends back whatever it gets, as a device answers: a client of its
// own called "vx9kr-echo", with the ports "in" and "out".
class Echo {
  public:
    explicit Echo(std::string& error) {
        auto service = JackMidiService::Create("vx9kr-echo");
        if (!service) {
            error = service.Error();
            return;
        }
        service_ = std::move(*service);
        auto ports = service_->OpenVirtualPorts(
            "in", "out",
            [this](const ReceivedBuffer& buffer) {
                if (MidiOutput* out = out_.load())
                    out->Send(buffer.bytes);
            },
            [](SendOutcome) {});
        if (!ports) {
            error = ports.Error();
            return;
        }
        ports_ = std::move(*ports);
        out_ = ports_.output.get();
        if (ports_.input)
            ports_.input->Start();
    }
    ~Echo() { Close(); }
    bool Ready() const { return ports_.input && ports_.output; }
    // The echo's ports go away, as a device's do when it is unplugged.
    void Close() {
        out_ = nullptr;
        if (ports_.input)
            ports_.input->Close();
        if (ports_.output)
            ports_.output->Close();
        ports_ = {};
    }

  private:
    std::unique_ptr<JackMidiService> service_;
    JackMidiService::VirtualPorts ports_;
    std::atomic<MidiOutput*> out_{nullptr};
};

// Each test has a server of its own, so that one that kills it leaves the others theirs.
class JackMidiServiceTest : public testing::Test {
  protected:
    void SetUp() override {
        RequireJackServer(server_);
        if (IsSkipped() || HasFailure())
            return;
        std::string error;
        echo_.emplace(error);
        ASSERT_TRUE(echo_->Ready()) << error;
        auto service = JackMidiService::Create("VX9KR Kit");
        ASSERT_TRUE(service) << service.Error();
        service_ = std::move(*service);
    }
    void TearDown() override {
        output_.reset();
        input_.reset();
        service_.reset();
        echo_.reset();
    }

    // Opens the host's ports to the echo by the numbers that a list shows.
    void OpenToEcho(Heard& heard) {
        const int in = FindPort(service_->Inputs(), "vx9kr-echo:out");
        const int out = FindPort(service_->Outputs(), "vx9kr-echo:in");
        ASSERT_GE(in, 0) << Names(service_->Inputs());
        ASSERT_GE(out, 0) << Names(service_->Outputs());
        auto output = service_->OpenOutput(out, [&heard](SendOutcome o) { heard.Add(o); });
        auto input = service_->OpenInput(in, [&heard](const ReceivedBuffer& b) { heard.Add(b); });
        ASSERT_TRUE(output) << output.Error();
        ASSERT_TRUE(input) << input.Error();
        output_ = std::move(*output);
        input_ = std::move(*input);
        input_->Start();
    }

    JackServer server_;
    std::optional<Echo> echo_;
    std::unique_ptr<JackMidiService> service_;
    std::unique_ptr<MidiOutput> output_;
    std::unique_ptr<MidiInput> input_;
};

TEST_F(JackMidiServiceTest, CarriesLongSysExToTheDeviceAndBack) {
    EXPECT_EQ(service_->Name(), "jack");
    Heard heard;
    OpenToEcho(heard);
    // One request in flight at a time, each answered before the next goes, as the loaders talk.
    const std::vector<Bytes> messages{SysEx(4021, 1), SysEx(9, 2), SysEx(4021, 3)};
    for (std::size_t i = 0; i < messages.size(); ++i) {
        ASSERT_EQ(output_->Send(messages[i]).Error(), "");
        ASSERT_EQ(heard.Messages(i + 1).size(), i + 1);
        EXPECT_EQ(heard.Outcome(i, 5s), SendOutcome::Sent);
    }
    EXPECT_EQ(heard.Messages(messages.size()), messages);
}

TEST_F(JackMidiServiceTest, ListsNoPortOfTheProgramAndKeepsNumbersOnceItsPortsAreOpen) {
    const auto inputs = service_->Inputs();
    const auto outputs = service_->Outputs();
    Heard heard;
    OpenToEcho(heard);
    // Opening added ports of the program's own; the lists are as before, numbers and all, so a
    // number the operator chose from the first list still opens the port it showed.
    const auto Same = [](const std::vector<PortInfo>& a, const std::vector<PortInfo>& b) {
        return Names(a) == Names(b);
    };
    EXPECT_TRUE(Same(service_->Inputs(), inputs)) << Names(service_->Inputs());
    EXPECT_TRUE(Same(service_->Outputs(), outputs)) << Names(service_->Outputs());
    for (const PortInfo& port : service_->Inputs())
        EXPECT_FALSE(port.name.starts_with("VX9KR Kit")) << port.name;
    // And the input opened by its number is the echo's: what goes out comes back.
    ASSERT_EQ(output_->Send(SysEx(9, 7)).Error(), "");
    EXPECT_EQ(heard.Messages(1), std::vector<Bytes>{SysEx(9, 7)});
}

TEST_F(JackMidiServiceTest, FirstMessageRightAfterOpeningArrives) {
    const int in = FindPort(service_->Inputs(), "vx9kr-echo:out");
    const int out = FindPort(service_->Outputs(), "vx9kr-echo:in");
    // A connection reaches the server's graph at the start of a cycle: a message written in the
    // cycle under way when it was made would reach no one. Sent the moment the output is open.
    for (int round = 0; round < 20; ++round) {
        Heard heard;
        auto input = service_->OpenInput(in, [&heard](const ReceivedBuffer& b) { heard.Add(b); });
        ASSERT_TRUE(input) << input.Error();
        (*input)->Start();
        auto output = service_->OpenOutput(out, [](SendOutcome) {});
        ASSERT_TRUE(output) << output.Error();
        ASSERT_EQ((*output)->Send(SysEx(9, static_cast<std::uint8_t>(round))).Error(), "");
        ASSERT_EQ(heard.Messages(1, 5s).size(), 1u) << "round " << round;
    }
}

TEST_F(JackMidiServiceTest, MessageSentRightBeforeClosingArrivesOnce) {
    Heard heard;
    OpenToEcho(heard);
    const int out = FindPort(service_->Outputs(), "vx9kr-echo:in");
    // A loader that fails on an answer closes its output within the cycle that carried its last
    // request; the server must not hand that request on again while the port goes.
    for (int round = 0; round < 10; ++round) {
        Heard outcomes;
        auto output = service_->OpenOutput(out, [&outcomes](SendOutcome o) { outcomes.Add(o); });
        ASSERT_TRUE(output) << output.Error();
        ASSERT_EQ((*output)->Send(SysEx(9, static_cast<std::uint8_t>(round))).Error(), "");
        ASSERT_EQ(outcomes.Outcome(0, 5s), SendOutcome::Sent);
        (*output)->Close();
        ASSERT_EQ(heard.Messages(round + 1).size(), round + 1u);
    }
    // Twenty cycles more, for any repeat to show.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(heard.Messages(0).size(), 10u);
}

TEST_F(JackMidiServiceTest, RefusesMessagesLongerThanTheServerCarries) {
    Heard heard;
    OpenToEcho(heard);
    ASSERT_EQ(output_->Send(SysEx(9, 1)).Error(), "");
    ASSERT_EQ(heard.Messages(1).size(), 1u);
    const std::size_t most = service_->MaxMessageSize();
    ASSERT_GT(most, 4096u);
    EXPECT_EQ(output_->Send(SysEx(most + 1, 2)).Error(),
              "The JACK server carries at most " + std::to_string(most) +
                  " bytes in one MIDI message; this one has " + std::to_string(most + 1) + ".");
    EXPECT_EQ(output_->Send(SysEx(most, 3)).Error(), "");
    EXPECT_EQ(heard.Messages(2).back(), SysEx(most, 3));
}

TEST_F(JackMidiServiceTest, PortThatWentAwayFailsToOpenAndFailsWhatIsSentToIt) {
    const int in = FindPort(service_->Inputs(), "vx9kr-echo:out");
    const int out = FindPort(service_->Outputs(), "vx9kr-echo:in");
    Heard heard;
    OpenToEcho(heard);
    ASSERT_EQ(output_->Send(SysEx(9, 1)).Error(), "");
    ASSERT_EQ(heard.Messages(1).size(), 1u);
    echo_->Close();

    // Sending to it fails as soon as the server has let go of the connection, not when the
    // send's time limit is up.
    const auto sent = Steady::now();
    ASSERT_EQ(output_->Send(SysEx(9, 2)).Error(), "");
    EXPECT_EQ(heard.Outcome(1, 10s), SendOutcome::Failed);
    EXPECT_LT(Steady::now() - sent, std::chrono::milliseconds(JackMidiService::kSendLimitMs));

    auto input = service_->OpenInput(in, [](const ReceivedBuffer&) {});
    auto output = service_->OpenOutput(out, [](SendOutcome) {});
    EXPECT_EQ(input.Error(), "There is no MIDI input " + std::to_string(in) + " any more.");
    EXPECT_EQ(output.Error(), "There is no MIDI output " + std::to_string(out) + " any more.");
    EXPECT_EQ(service_->OpenOutput(1000, [](SendOutcome) {}).Error(),
              "There is no MIDI output 1000 any more.");
}

std::chrono::microseconds ProcessCpuTime() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto Of = [](const timeval& t) {
        return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
    };
    return Of(usage.ru_utime) + Of(usage.ru_stime);
}

TEST_F(JackMidiServiceTest, ServerThatDiesFailsWhatIsSentAndLetsThePortsClose) {
    Heard heard;
    OpenToEcho(heard);
    ASSERT_EQ(output_->Send(SysEx(9, 1)).Error(), "");
    ASSERT_EQ(heard.Messages(1).size(), 1u);
    const auto cpuBefore = ProcessCpuTime();
    const auto killed = Steady::now();
    server_.Kill();

    // No cycle drains the port any more: what is sent fails, within the send's limit at most,
    // and nothing spins while it waits.
    const vx9kr::Result<void> sent = output_->Send(SysEx(9, 2));
    if (sent)
        EXPECT_EQ(heard.Outcome(1, 10s), SendOutcome::Failed);
    else
        EXPECT_EQ(sent.Error(), "The JACK server has gone.");
    EXPECT_LE(Steady::now() - killed,
              std::chrono::milliseconds(JackMidiService::kSendLimitMs) + 2s);
    output_->Close();
    input_->Close();
    service_.reset();
    echo_.reset();
    const auto waited = Steady::now() - killed;
    EXPECT_LT(ProcessCpuTime() - cpuBefore, waited / 4 + 200ms);
    EXPECT_LT(waited, 10s);
}

struct NamingCase {
    const char* what;
    std::vector<JackPortNaming> ports;
    std::vector<std::string> names;
};

void PrintTo(const NamingCase& c, std::ostream* out) {
    *out << c.what;
}

class StableJackNamesTest : public testing::TestWithParam<NamingCase> {};

TEST_P(StableJackNamesTest, NamesSurviveAReplugAndNeverMergeTwoPorts) {
    EXPECT_EQ(StableJackNames(GetParam().ports), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(
    Ports, StableJackNamesTest,
    testing::Values(
        NamingCase{"a system port is known by its alias, not its position",
                   {{"system:midi_capture_2", {"alsa_pcm:UM-ONE/midi_capture_1"}},
                    {"system:midi_playback_1", {"alsa_pcm:UM-ONE/midi_playback_1"}}},
                   {"alsa_pcm:UM-ONE/midi_capture_1", "alsa_pcm:UM-ONE/midi_playback_1"}},
        NamingCase{"a system port without an alias keeps its name",
                   {{"system:midi_capture_1", {}}},
                   {"system:midi_capture_1"}},
        NamingCase{"the bridge's ALSA client number is left out",
                   {{"a2j:UM-ONE [24] (capture): UM-ONE MIDI 1", {}},
                    {"a2j:UM-ONE [24] (playback): UM-ONE MIDI 1", {}}},
                   {"a2j:UM-ONE (capture): UM-ONE MIDI 1", "a2j:UM-ONE (playback): UM-ONE MIDI 1"}},
        NamingCase{"a program's port keeps its name", {{"VX9KR:MIDI OUT", {}}}, {"VX9KR:MIDI OUT"}},
        NamingCase{"a second instance's suffix is left out",
                   {{"vx9kr-echo-01:out", {}}},
                   {"vx9kr-echo:out"}},
        NamingCase{"a stale instance and a live one keep their full names",
                   {{"vx9kr-echo:out", {}}, {"vx9kr-echo-01:out", {}}},
                   {"vx9kr-echo:out", "vx9kr-echo-01:out"}},
        NamingCase{"two replugs of one device behind the bridge keep theirs",
                   {{"a2j:UM-ONE [24] (capture): UM-ONE MIDI 1", {}},
                    {"a2j:UM-ONE [28] (capture): UM-ONE MIDI 1", {}}},
                   {"a2j:UM-ONE [24] (capture): UM-ONE MIDI 1",
                    "a2j:UM-ONE [28] (capture): UM-ONE MIDI 1"}},
        NamingCase{"a name in Latin-1 is shown in UTF-8, and so are full names kept",
                   {{"Caf\xE9:out", {}}, {"Caf\xE9-01:in", {}}, {"Caf\xE9-02:in", {}}},
                   {"Caf\xC3\xA9:out", "Caf\xC3\xA9-01:in", "Caf\xC3\xA9-02:in"}}));

// Without an ALSA sequencer (as on these build machines) and without a JACK server, the system
// choice says so once, in the kit's words, and the libraries underneath say nothing.
TEST(NoMidiService, SaysSoOnceAndQuietly) {
    struct stat info {};
    if (stat("/dev/snd/seq", &info) == 0)
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    setenv("JACK_DEFAULT_SERVER", "vx9kr-no-such-server", 1);
    vx9kr::SystemClock clock;
    for (const char* choice : {"system", "alsa", "jack"}) {
        testing::internal::CaptureStderr();
        ServiceChoice chosen = CreateMidiService(choice, clock, {});
        ASSERT_TRUE(chosen) << chosen.Error();
        const vx9kr::Result<void> reachable = (*chosen)->Reachable();
        EXPECT_FALSE(reachable);
        const std::string problem = reachable.Error();
        EXPECT_TRUE((*chosen)->Inputs().empty());
        EXPECT_TRUE((*chosen)->Outputs().empty());
        const auto opened = (*chosen)->OpenOutput(0, [](SendOutcome) {});
        EXPECT_FALSE(opened);
        EXPECT_EQ(opened.Error(), problem);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << choice;
        EXPECT_EQ(problem, std::string("No MIDI service could be reached: ") +
                               (choice == std::string("system")
                                    ? "there is no ALSA sequencer, and no JACK server is running."
                                : choice == std::string("alsa") ? "there is no ALSA sequencer."
                                                                : "no JACK server is running."))
            << choice;
    }
    unsetenv("JACK_DEFAULT_SERVER");
}

TEST(NoMidiService, UnknownChoiceIsRefusedWithTheChoicesThereAre) {
    vx9kr::SystemClock clock;
    const ServiceChoice chosen = CreateMidiService("no-such-service", clock, {});
    EXPECT_FALSE(chosen);
    EXPECT_NE(chosen.Error().find("no-such-service"), std::string::npos) << chosen.Error();
    EXPECT_NE(chosen.Error().find("system, simulator, jack"), std::string::npos) << chosen.Error();
}

}  // namespace
