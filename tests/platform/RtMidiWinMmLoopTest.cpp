// The RtMidi service on WinMM, over the loop's cables under Wine: what goes out on a cable comes in
// on it, through RtMidi's WinMM backend, Wine's winmm and the loop's driver, as through a virtual
// cable on Windows.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "harness/winmm_loop/LoopControl.h"
#include "platform/midi/PortMatch.h"
#include "platform/midi/rtmidi/RtMidiService.h"

namespace vx9kr::midi {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// Cables of the loop that no other test of the kit uses.
constexpr const char* kCable = "Loop Cable 3";
constexpr const char* kLongCable = "Loop Cable 5 with a long name!!";

Bytes SysEx(std::size_t size, std::uint8_t fill) {
    Bytes message(size, fill);
    message.front() = 0xF0;
    message.back() = 0xF7;
    return message;
}

// What a port's handler was given, waited for with a bound.
template <typename Item>
class Collected {
  public:
    void Add(Item item) {
        std::lock_guard lock(mutex_);
        items_.push_back(std::move(item));
        changed_.notify_all();
    }
    // The items once `count` have come, or what came within the bound.
    std::vector<Item> WaitFor(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 10s, [&] { return items_.size() >= count; });
        return items_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Item> items_;
};

struct Received : Collected<std::pair<Bytes, bool>> {
    ReceiveHandler Handler() {
        return [this](const ReceivedBuffer& buffer) {
            Add({{buffer.bytes.begin(), buffer.bytes.end()}, buffer.complete});
        };
    }
};

struct Sent : Collected<SendOutcome> {
    SentHandler Handler() {
        return [this](SendOutcome outcome) { Add(outcome); };
    }
};

// The cable's interface pulled out for the object's life.
class PulledCable {
  public:
    explicit PulledCable(const char* cable) : cable_(cable) {
        EXPECT_TRUE(control_.Vanish(cable_)) << cable_;
    }
    ~PulledCable() { control_.Restore(cable_); }

  private:
    loop::LoopControl control_;
    const char* cable_;
};

class RtMidiWinMmLoopTest : public testing::Test {
  protected:
    void SetUp() override {
        auto service = RtMidiService::Create("winmm");
        ASSERT_TRUE(service) << service.Error();
        service_ = std::move(*service);
        ASSERT_EQ(service_->Reachable().Error(), "");
    }

    // The number of `name` among `ports`, found as the kit finds a saved name.
    static int NumberOf(const std::vector<PortInfo>& ports, const std::string& name) {
        const PortInfo* port = MatchPort(ports, name).port;
        return port ? port->number : -1;
    }

    // Both ends of the test's cable, as the kit opens ports: by the numbers their names match.
    std::pair<Opened<MidiInput>, Opened<MidiOutput>> OpenCable(Received& received, Sent& sent) {
        return {service_->OpenInput(NumberOf(service_->Inputs(), kCable), received.Handler()),
                service_->OpenOutput(NumberOf(service_->Outputs(), kCable), sent.Handler())};
    }

    std::unique_ptr<RtMidiService> service_;
};

std::vector<std::string> Names(const std::vector<PortInfo>& ports) {
    std::vector<std::string> names;
    for (const PortInfo& port : ports)
        names.push_back(port.name);
    return names;
}

// The names are the drivers' product names, as Windows lists them, with nothing appended.
TEST_F(RtMidiWinMmLoopTest, ListsEachCableByItsProductNameBothWays) {
    for (const auto& ports : {service_->Inputs(), service_->Outputs()}) {
        const std::vector<std::string> names = Names(ports);
        for (const char* cable :
             {"Loop Cable 1", "Loop Cable 2", kCable, "Loop Cable 10", kLongCable}) {
            EXPECT_NE(std::find(names.begin(), names.end(), cable), names.end())
                << cable << " not among the ports";
        }
    }
}

// A saved name finds its port again by its whole name first, so "Loop Cable 1" never takes
// "Loop Cable 10"; a beginning takes the one port that begins so.
TEST_F(RtMidiWinMmLoopTest, ASavedNameFindsItsCableAmongNamesThatBeginAlike) {
    const std::vector<PortInfo> inputs = service_->Inputs();
    const PortInfo* one = MatchPort(inputs, "Loop Cable 1").port;
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->name, "Loop Cable 1");
    const PortInfo* ten = MatchPort(inputs, "loop cable 10").port;
    ASSERT_NE(ten, nullptr);
    EXPECT_EQ(ten->name, "Loop Cable 10");
    const PortInfo* longest = MatchPort(inputs, kLongCable).port;
    ASSERT_NE(longest, nullptr);
    EXPECT_EQ(longest->name.size(), 31u);
}

// The kit's longest message out, and answers longer than one of RtMidi's input buffers in, each
// whole and once, in order.
TEST_F(RtMidiWinMmLoopTest, LongSysExGoesOutAndComesBackWhole) {
    Received received;
    Sent sent;
    auto [input, output] = OpenCable(received, sent);
    ASSERT_TRUE(input) << input.Error();
    ASSERT_TRUE(output) << output.Error();
    (*input)->Start();

    const std::vector<Bytes> messages{SysEx(4021, 0x11), SysEx(1025, 0x22), SysEx(9, 0x33),
                                      SysEx(2048, 0x44)};
    for (const Bytes& message : messages)
        ASSERT_EQ((*output)->Send(message).Error(), "");
    EXPECT_EQ(sent.WaitFor(messages.size()),
              std::vector<SendOutcome>(messages.size(), SendOutcome::Sent));
    const auto arrived = received.WaitFor(messages.size());
    ASSERT_EQ(arrived.size(), messages.size());
    for (std::size_t i = 0; i < messages.size(); ++i) {
        EXPECT_EQ(arrived[i].first, messages[i]) << "message " << i;
        EXPECT_TRUE(arrived[i].second) << "message " << i;
    }
}

// An input closed while a long message is still coming in frees its cable for the next.
TEST_F(RtMidiWinMmLoopTest, ClosingWhileInputIsPendingFreesTheCable) {
    Sent sent;
    const int inputNumber = NumberOf(service_->Inputs(), kCable);
    auto output = service_->OpenOutput(NumberOf(service_->Outputs(), kCable), sent.Handler());
    ASSERT_TRUE(output) << output.Error();
    for (int round = 0; round < 5; ++round) {
        Received received;
        auto input = service_->OpenInput(inputNumber, received.Handler());
        ASSERT_TRUE(input) << "round " << round << ": " << input.Error();
        (*input)->Start();
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ((*output)->Send(SysEx(4021, 0x77)).Error(), "");
        (*input)->Close();
    }
    EXPECT_EQ(sent.WaitFor(20).size(), 20u);
}

// A cable pulled between the list and the open: the open says so in the kit's words.
TEST_F(RtMidiWinMmLoopTest, ACableGoneBeforeTheOpenIsRefused) {
    const std::vector<PortInfo> inputs = service_->Inputs();
    const std::vector<PortInfo> outputs = service_->Outputs();
    const PulledCable pulled(kCable);
    auto input = service_->OpenInput(NumberOf(inputs, kCable), [](const ReceivedBuffer&) {});
    EXPECT_FALSE(input);
    EXPECT_NE(input.Error(), "");
    auto output = service_->OpenOutput(NumberOf(outputs, kCable), [](SendOutcome) {});
    EXPECT_FALSE(output);
    EXPECT_NE(output.Error(), "");
}

// A cable pulled during a run: what is sent then fails, nothing arrives, and once the cable is
// back a port opened anew carries again.
TEST_F(RtMidiWinMmLoopTest, ACableGoneDuringARunFailsItsSends) {
    Received received;
    Sent sent;
    auto [input, output] = OpenCable(received, sent);
    ASSERT_TRUE(input) << input.Error();
    ASSERT_TRUE(output) << output.Error();
    (*input)->Start();
    {
        const PulledCable pulled(kCable);
        ASSERT_EQ((*output)->Send(SysEx(64, 0x12)).Error(), "");
        EXPECT_EQ(sent.WaitFor(1), std::vector<SendOutcome>{SendOutcome::Failed});
    }
    (*output)->Close();
    (*input)->Close();

    Received again;
    Sent sentAgain;
    auto [newInput, newOutput] = OpenCable(again, sentAgain);
    ASSERT_TRUE(newInput) << newInput.Error();
    ASSERT_TRUE(newOutput) << newOutput.Error();
    (*newInput)->Start();
    ASSERT_EQ((*newOutput)->Send(SysEx(64, 0x34)).Error(), "");
    const auto arrived = again.WaitFor(1);
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(arrived[0].first, SysEx(64, 0x34));
    EXPECT_TRUE(received.WaitFor(0).empty());
}

}  // namespace
}  // namespace vx9kr::midi
