/*
 * Drives CMainCpuProtocol against a scripted simulated Main CPU, through a real CMainCpuLink on a
 * virtual clock, and checks both the requests it sends and how it judges the replies. Each test
 * queues answers with Then before it calls the protocol. The device takes one queued answer for
 * each request it hears and records every request, so Requests and Commands show in order what
 * went out. A request with nothing queued gets a default success reply, so calls that send several
 * messages, such as LoadData, run without scripting every step.
 */
#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <string>

#include "coreflash/engine/MainCpuProtocol.h"
#include "platform/VirtualClock.h"
#include "platform/midi/simulator/SimulatorService.h"
#include "tests/coreflash/RecordingLoadReporter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Frames a reply as the device sends it: the fixed five-byte header, then group at byte 5, command
// at byte 6, the payload, and F7 to close it.
Bytes Reply(std::uint8_t group, std::uint8_t command, const Bytes& payload) {
    Bytes reply{0xF0, 0x43, 0x50, 0x03, 0x00, group, command};
    for (std::uint8_t b : payload)
        reply.push_back(b);
    reply.push_back(0xF7);
    return reply;
}

Bytes Text(const std::string& text) {
    return {text.begin(), text.end()};
}

// Answers each request from a script (an empty answer is silence); without a script, with the
// request's final reply and status 01.
class ScriptedMainCpu final : public vx9kr::midi::DeviceModel {
  public:
    void Then(std::vector<Bytes> answer) {
        std::lock_guard lock(mutex_);
        script_.push_back(std::move(answer));
    }
    std::vector<Bytes> Requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // The request is recorded before it is answered, so a request met with silence still shows in
    // Requests.
    void Receive(std::span<const std::uint8_t> message, vx9kr::midi::DeviceWire& wire) override {
        std::vector<Bytes> answer;
        {
            std::lock_guard lock(mutex_);
            requests_.emplace_back(message.begin(), message.end());
            if (!script_.empty()) {
                answer = std::move(script_.front());
                script_.pop_front();
            } else {
                // Default answer: the request's group, its command with bit 0x40 set, and status
                // 01. For example a load request 03 00 gets 03 40 01, which LoadData accepts as
                // success.
                answer.push_back(Reply(message[5], message[6] | 0x40, {0x01}));
            }
        }
        for (Bytes& reply : answer)
            wire.Send(std::move(reply));
    }

  private:
    mutable std::mutex mutex_;
    std::deque<std::vector<Bytes>> script_;
    std::vector<Bytes> requests_;
};

class ExchangesTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(link.Open(0, 0)); }

    std::vector<std::string> Commands() const {
        std::vector<std::string> commands;
        char code[8];
        for (const Bytes& r : device->Requests()) {
            std::snprintf(code, sizeof code, "%02X%02X", r[5], r[6]);
            commands.push_back(code);
        }
        return commands;
    }

    vx9kr::VirtualClock clock;
    std::shared_ptr<ScriptedMainCpu> device = std::make_shared<ScriptedMainCpu>();
    vx9kr::midi::SimulatorService service{clock, device};
    CMainCpuLink link{service, clock};
    RecordingLoadReporter report;
    CMainCpuProtocol protocol{link, report};
};

TEST_F(ExchangesTest, ModelNameIsTakenUpToF7AndCutToItsRoom) {
    // The buffer has room for 15 characters and the terminator. Exactly 15 fit without cutting; 22
    // are cut to their first 15 and bCutShort is set.
    char name[16];
    bool bCutShort = true;
    device->Then({Reply(0x00, 0x42, Text("VX9KR"))});
    ASSERT_TRUE(protocol.GetModelName(name, bCutShort));
    EXPECT_STREQ(name, "VX9KR");
    EXPECT_FALSE(bCutShort);
    device->Then({Reply(0x00, 0x42, Text("FIFTEEN-LETTERS"))});
    ASSERT_TRUE(protocol.GetModelName(name, bCutShort));
    EXPECT_STREQ(name, "FIFTEEN-LETTERS");
    EXPECT_FALSE(bCutShort);
    device->Then({Reply(0x00, 0x42, Text("A-VERY-LONG-MODEL-NAME"))});
    ASSERT_TRUE(protocol.GetModelName(name, bCutShort));
    EXPECT_STREQ(name, "A-VERY-LONG-MOD");
    EXPECT_TRUE(bCutShort);
    // The model name request is group 00, command 02, with no arguments: eight bytes in all.
    EXPECT_EQ(device->Requests()[0], (Bytes{0xF0, 0x43, 0x50, 0x03, 0x00, 0x00, 0x02, 0xF7}));
}

TEST_F(ExchangesTest, RepliesAreJudgedByBytes5To7Only) {
    Bytes odd = Reply(0x01, 0x41, {0x01});
    // Byte 1 of the header is spoiled, yet the reply is still accepted, because only group,
    // command and status decide.
    odd[1] = 0x7E;
    device->Then({odd});
    EXPECT_TRUE(protocol.SelectDevice(0x12));
    EXPECT_EQ(device->Requests()[0][7], 0x12);
    device->Then({Reply(0x01, 0x41, {0x02})});
    // The same reply with status 02 refuses the selection.
    EXPECT_FALSE(protocol.SelectDevice(0x12));
    device->Then({Reply(0x04, 0x42, {0x00})});
    // Verify's reply 04 42 counts as success with status 00.
    EXPECT_TRUE(protocol.Verify(0x1000, 0x2000, 0xBEEF));
    const Bytes verify = device->Requests().back();
    // 28 bytes: seven header bytes, 20 hex digits (8, 8 and 4 for the three arguments), and F7.
    EXPECT_EQ(verify.size(), 28u);
    EXPECT_EQ(std::string(verify.begin() + 7, verify.end() - 1), "0000100000002000BEEF");
}

TEST_F(ExchangesTest, OperationFollowsItsProgressReportsToTheFinalReply) {
    // Script: the range is accepted, then two progress reports (02 21), then the final reply 02
    // 41.
    device->Then({Reply(0x01, 0x42, {0x01})});
    device->Then({Reply(0x02, 0x21, Text("0001A000"))});
    // Lower-case "a" ends the hex reading, so this report's position reads as 2.
    device->Then({Reply(0x02, 0x21, Text("0002a000"))});
    device->Then({Reply(0x02, 0x41, {0x01})});
    EXPECT_TRUE(protocol.RunOperation(MAIN_CMD_COPY, 0, 0x40000, 0x1000));
    // Range 0x40000 / 0x1000 = 0x40. Positions start at 0, then 0x1A000 / 0x1000 = 26, then 2 /
    // 0x1000 = 0.
    EXPECT_EQ(report.range, 0x40);
    EXPECT_EQ(report.positions, (std::vector<int>{0, 26, 0}));
    // Set range, then the copy, then an acknowledgement 05 7F after each of the two progress
    // reports.
    EXPECT_EQ(Commands(), (std::vector<std::string>{"0102", "0201", "057F", "057F"}));
    EXPECT_EQ(report.pumps, 2);
}

TEST_F(ExchangesTest, OperationFailsOnAWrongFinalOrAStrangeReply) {
    device->Then({Reply(0x01, 0x42, {0x01})});
    // A final reply with status 00 fails the uninstall.
    device->Then({Reply(0x04, 0x40, {0x00})});
    EXPECT_FALSE(protocol.RunOperation(MAIN_CMD_UNINSTALL, 0, 0x1000, 0x1000));
    device->Then({Reply(0x01, 0x42, {0x01})});
    // A command 11 reply is neither a progress report nor the final reply, so the install fails.
    device->Then({Reply(0x04, 0x11, {0x01})});
    EXPECT_FALSE(protocol.RunOperation(MAIN_CMD_INSTALL, 0, 0x1000, 0x1000));
    // A refused set range ends the operation before its own command goes out, so 0102 is the last
    // request.
    device->Then({Reply(0x01, 0x42, {0x00})});
    EXPECT_FALSE(protocol.RunOperation(MAIN_CMD_COPY, 0, 0x1000, 0x1000));
    EXPECT_EQ(Commands().back(), "0102");
}

TEST_F(ExchangesTest, LoadDataGoesIn2048ByteMessages) {
    Bytes data(5000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 3);
    EXPECT_TRUE(protocol.LoadData(0x10000, data.data(), data.size()));
    const auto requests = device->Requests();
    ASSERT_EQ(requests.size(), 3u);
    // Each message carries its length as four hex digits and its address as eight: 0x800, 0x800
    // and 0x388 (904) bytes, at 0x10000, 0x10800 and 0x11000.
    EXPECT_EQ(std::string(requests[0].begin() + 7, requests[0].begin() + 19), "080000010000");
    EXPECT_EQ(std::string(requests[1].begin() + 7, requests[1].begin() + 19), "080000010800");
    EXPECT_EQ(std::string(requests[2].begin() + 7, requests[2].begin() + 19), "038800011000");
    // 2362 = 7 header bytes + 12 digits + 2341 packed bytes for 2048 data bytes + checksum + F7.
    EXPECT_EQ(requests[0].size(), 2362u);
    // The range is 2 although three messages go out; each accepted message counts one step.
    EXPECT_EQ(report.range, 2);
    EXPECT_EQ(report.steps, 3);
}

TEST_F(ExchangesTest, SilenceFailsAfterFiveSeconds) {
    device->Then({});
    EXPECT_FALSE(protocol.SelectDevice(0x12));
    // The wait for a reply that never comes ends after exactly 5000 ms of virtual time.
    EXPECT_EQ(clock.NowMs(), 5000);
    // 3000 bytes go as 2048 + 952. The first message is answered and the second meets silence, so
    // only one step is counted.
    device->Then({Reply(0x03, 0x40, {0x01})});
    device->Then({});
    Bytes data(3000, 0x11);
    EXPECT_FALSE(protocol.LoadData(0, data.data(), data.size()));
    EXPECT_EQ(report.steps, 1);
}

}  // namespace
