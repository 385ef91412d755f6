#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <iostream>
#include <mutex>

#include "platform/midi/RtMidiService.h"
#include "tests/support/JackServer.h"

using namespace std::chrono_literals;
using namespace vx9kr::midi;
using vx9kr::test::JackServer;

namespace {

using Bytes = std::vector<std::uint8_t>;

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
        names += " [" + port.name + "]";
    return names;
}

class Received {
  public:
    void Add(const ReceivedBuffer& buffer) {
        std::lock_guard lock(mutex_);
        messages_.emplace_back(buffer.bytes.begin(), buffer.bytes.end());
        changed_.notify_all();
    }
    std::vector<Bytes> WaitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 20s, [&] { return messages_.size() >= count; });
        return messages_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Bytes> messages_;
};

class JackMidiService : public testing::Test {
  protected:
    static void SetUpTestSuite() { server_ = new JackServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        if (!server_->Problem().empty()) {
            // CI installs jackd, so there the test must run.
            if (std::getenv("CI") && !server_->Installed())
                FAIL() << server_->Problem();
            GTEST_SKIP() << server_->Problem();
        }
    }
    static JackServer* server_;
};

JackServer* JackMidiService::server_ = nullptr;

TEST_F(JackMidiService, CarriesLongSysExThroughTheServerAndBack) {
    std::string error;
    auto service = RtMidiService::Create("jack", error);
    ASSERT_TRUE(service) << error;
    EXPECT_EQ(service->Name(), "jack");

    // A peer of our own that sends back whatever it gets, as a device would answer.
    std::atomic<MidiOutput*> echoOut{nullptr};
    auto echo = service->OpenVirtualPorts(
        {"vx9kr-echo", "in", "out"},
        [&](const ReceivedBuffer& buffer) {
            if (MidiOutput* out = echoOut.load())
                out->Send(buffer.bytes);
        },
        [](SendOutcome) {}, error);
    ASSERT_TRUE(echo.input && echo.output) << error;
    echoOut = echo.output.get();
    echo.input->Start();

    const auto inputs = service->Inputs();
    const auto outputs = service->Outputs();
    std::cout << "JACK inputs:" << Names(inputs) << "\nJACK outputs:" << Names(outputs) << "\n"
              << "server: " << server_->HowStarted() << "\n";
    const int in = FindPort(inputs, "vx9kr-echo:out");
    const int out = FindPort(outputs, "vx9kr-echo:in");
    ASSERT_GE(in, 0) << Names(inputs);
    ASSERT_GE(out, 0) << Names(outputs);

    Received received;
    std::atomic<int> sent{0};
    auto input = service->OpenInput(in, [&](const ReceivedBuffer& b) { received.Add(b); });
    auto output = service->OpenOutput(out, [&](SendOutcome o) {
        if (o == SendOutcome::Sent)
            ++sent;
    });
    ASSERT_TRUE(input.port) << input.error;
    ASSERT_TRUE(output.port) << output.error;
    input.port->Start();

    // One request in flight at a time, each answered before the next goes, as the loaders talk to
    // the device. (Three sent back to back once came back with the second twice and the third
    // lost, under load, inside RtMidi's JACK backend.)
    const std::vector<Bytes> messages{SysEx(4021, 1), SysEx(4021, 2), SysEx(4021, 3)};
    for (std::size_t i = 0; i < messages.size(); ++i) {
        ASSERT_EQ(output.port->Send(messages[i]), "");
        ASSERT_EQ(received.WaitFor(i + 1).size(), i + 1);
    }
    EXPECT_EQ(received.WaitFor(messages.size()), messages);
    EXPECT_EQ(sent, 3);

    EXPECT_NE(output.port->Send(SysEx(RtMidiService::kMaxMessageSize + 1, 4)), "");
    EXPECT_NE(output.port->Send(SysEx(16380, 4)), "");

    output.port->Close();
    input.port->Close();
    echoOut = nullptr;
    echo.output->Close();
    echo.input->Close();
}

TEST_F(JackMidiService, PortNumberThatDoesNotExistFailsToOpen) {
    std::string error;
    auto service = RtMidiService::Create("jack", error);
    ASSERT_TRUE(service) << error;
    const int beyond = static_cast<int>(service->Inputs().size() + service->Outputs().size()) + 5;
    auto input = service->OpenInput(beyond, [](const ReceivedBuffer&) {});
    auto output = service->OpenOutput(-1, [](SendOutcome) {});
    EXPECT_FALSE(input.port);
    EXPECT_FALSE(input.error.empty());
    EXPECT_FALSE(output.port);
    EXPECT_FALSE(output.error.empty());
}

// Where the ALSA sequencer is missing, as on these build machines, forcing it must give a service
// that lists nothing and explains why it cannot open, never an exception or a crash.
TEST(RtMidiServiceWithoutService, ListsNothingAndRefusesToOpen) {
    struct stat info {};
    if (stat("/dev/snd/seq", &info) == 0)
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    std::string error;
    auto service = RtMidiService::Create("alsa", error);
    ASSERT_TRUE(service) << error;
    EXPECT_TRUE(service->Inputs().empty());
    EXPECT_TRUE(service->Outputs().empty());
    auto input = service->OpenInput(0, [](const ReceivedBuffer&) {});
    auto output = service->OpenOutput(0, [](SendOutcome) {});
    EXPECT_FALSE(input.port);
    EXPECT_FALSE(output.port);
    EXPECT_NE(input.error.find("ALSA"), std::string::npos) << input.error;
}

TEST(RtMidiServiceWithoutService, UnknownServiceNameIsRefused) {
    std::string error;
    EXPECT_FALSE(RtMidiService::Create("no-such-service", error));
    EXPECT_NE(error.find("no-such-service"), std::string::npos);
}

}  // namespace
