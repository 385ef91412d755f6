/*
 * Tests CMainCpuLink's send-then-wait contract against a simulated cable running at MIDI speed,
 * with an echoing device, a silent device, and a service whose send outcomes are scripted. Send
 * puts a request out and names the caller's reply buffer, and WaitReply then waits for the answer.
 * A message that arrives while no request is pending is held, at most eight of them, and Send
 * drops what is held unless it is told that the held message answers it. The tests check the
 * virtual time each step takes, that a buffer that was given up or refused is never written later,
 * and that Close or a failed Open leaves nothing open or held.
 */
#include <gtest/gtest.h>

#include "coreflash/engine/MainCpuLink.h"
#include "platform/VirtualClock.h"
#include "platform/midi/simulator/SimulatorService.h"
#include "tests/support/LoopbackModel.h"
#include "tests/support/ScriptedOutcomeService.h"

using namespace std::chrono_literals;
using vx9kr::midi::SendOutcome;
using vx9kr::midi::SimulatorService;
using vx9kr::test::ScriptedOutcomeService;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A device that hears everything and says nothing unless the test makes it speak.
class QuietDevice final : public vx9kr::midi::DeviceModel {
  public:
    // Ignores every request, so the only messages that ever arrive are the ones a test injects
    // through the wire.
    void Receive(std::span<const std::uint8_t>, vx9kr::midi::DeviceWire&) override {}
};

// SysEx-shaped: F0 first, F7 last, fill between. The length counts both ends, so a length of 8 has
// six fill bytes.
Bytes Message(std::size_t length, std::uint8_t fill) {
    Bytes message(length, fill);
    message.front() = 0xF0;
    message.back() = 0xF7;
    return message;
}

template <typename Device>
class MainLinkTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(link.Open(0, 0)); }
    // Long enough for a short message to cross the cable.
    void Settle() { clock.SleepMs(100); }

    vx9kr::VirtualClock clock;
    SimulatorService service{clock, std::make_shared<Device>(),
                             vx9kr::midi::WireSpeed::MidiCable()};
    CMainCpuLink link{service, clock};
    // Filled with AA so that any write by the link shows up.
    Bytes reply = Bytes(512, 0xAA);
};

using EchoLink = MainLinkTest<vx9kr::test::LoopbackModel>;
using QuietLink = MainLinkTest<QuietDevice>;

TEST_F(EchoLink, ReplyArrivingBeforeTheWaitIsNotLost) {
    const Bytes request = Message(8, 0x02);
    ASSERT_TRUE(link.Send(request.data(), request.size(), reply.data(), reply.size()));
    // Send returned once the request had gone out: 8 bytes take 2.56 ms on the cable.
    EXPECT_EQ(clock.Now(), 2560us);
    // The echo crosses the cable in another 2560 µs (8 bytes at 320 µs each: 31250 baud, ten bits
    // a byte), so the wait ends at 5120 µs.
    EXPECT_TRUE(link.WaitReply(5000));
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 8), request);
    EXPECT_EQ(clock.Now(), 5120us);
}

// A copy of an earlier reply, held, must not answer a request that the cable lost: the request's
// own answer is the only one it takes.
TEST_F(EchoLink, MessageThatCameUnaskedIsNoAnswerToTheNextRequest) {
    // The device speaks with no request pending, so the link holds the message.
    service.Wire().Send(Message(9, 0x11));
    Settle();
    EXPECT_EQ(link.HeldMessages(), 1u);
    const Bytes request = Message(8, 0x02);
    ASSERT_TRUE(link.Send(request.data(), request.size(), reply.data(), reply.size()));
    // Send drops the held message, so a stale message cannot pass for this request's answer.
    EXPECT_EQ(link.HeldMessages(), 0u);
    EXPECT_TRUE(link.WaitReply(5000));
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 8), request);
    // Only the 8-byte echo was written. The held 9-byte message would have reached byte 8.
    EXPECT_EQ(reply[8], 0xAA);
}

TEST_F(QuietLink, RequestWhoseAnswerWasLostGetsNoneFromWhatWasHeld) {
    service.Wire().Send(Message(9, 0x11));
    Settle();
    const Bytes request = Message(8, 0x02);
    ASSERT_TRUE(link.Send(request.data(), request.size(), reply.data(), reply.size()));
    // The quiet device never answers, and the held message was dropped, so the wait times out and
    // the buffer is left untouched.
    EXPECT_FALSE(link.WaitReply(5000));
    EXPECT_EQ(reply, Bytes(512, 0xAA));
}

// An acknowledgement asks for nothing of its own: the device's next report, already here, is the
// answer it waits for.
TEST_F(EchoLink, AcknowledgementTakesWhatCameUnaskedAsItsAnswer) {
    service.Wire().Send(Message(9, 0x11));
    Settle();
    const Bytes acknowledge = Message(8, 0x05);
    ASSERT_TRUE(link.Send(acknowledge.data(), acknowledge.size(), reply.data(), reply.size(),
                          CMainCpuLink::Held::AnswerThis));
    EXPECT_TRUE(link.WaitReply(5000));
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 9), Message(9, 0x11));
    // Its own echo, unasked for now, is held.
    Settle();
    EXPECT_EQ(link.HeldMessages(), 1u);
}

TEST_F(QuietLink, AtMostEightMessagesAreHeld) {
    for (int i = 0; i < 10; ++i)
        service.Wire().Send(Message(8, static_cast<std::uint8_t>(i)));
    clock.SleepMs(100);
    // Ten arrive and eight are kept; the other two are not held.
    EXPECT_EQ(link.HeldMessages(), 8u);
}

TEST_F(QuietLink, MessageCutShortEndsTheWaitAndLeavesTheBuffer) {
    const Bytes request = Message(8, 0x02);
    ASSERT_TRUE(link.Send(request.data(), request.size(), reply.data(), reply.size()));
    // Only three bytes of a message arrive, and no F7.
    service.Wire().SendIncomplete({0xF0, 0x43, 0x50});
    // The cut message ends the wait as a success, yet nothing is copied into the buffer.
    EXPECT_TRUE(link.WaitReply(5000));
    EXPECT_EQ(reply, Bytes(512, 0xAA));
}

TEST_F(QuietLink, LateMessageIsNotWrittenIntoAGivenUpBuffer) {
    const Bytes request = Message(8, 0x02);
    ASSERT_TRUE(link.Send(request.data(), request.size(), reply.data(), reply.size()));
    EXPECT_FALSE(link.WaitReply(5000));
    // Send's 2560 µs plus the full 5000 ms of the wait.
    EXPECT_EQ(clock.Now(), 2560us + 5000ms);
    service.Wire().Send(Message(10, 0x33));
    Settle();
    EXPECT_EQ(reply, Bytes(512, 0xAA));
    // Once the wait has given the buffer up, a late message is held instead of written.
    EXPECT_EQ(link.HeldMessages(), 1u);
}

TEST_F(QuietLink, CloseDiscardsWhatIsHeld) {
    service.Wire().Send(Message(10, 0x33));
    Settle();
    ASSERT_EQ(link.HeldMessages(), 1u);
    // Close empties the held messages. After a reopen, the quiet device leaves the request
    // unanswered.
    EXPECT_TRUE(link.Close());
    EXPECT_EQ(link.HeldMessages(), 0u);
    ASSERT_TRUE(link.Open(0, 0));
    const Bytes request = Message(8, 0x02);
    ASSERT_TRUE(link.Send(request.data(), request.size(), reply.data(), reply.size()));
    EXPECT_FALSE(link.WaitReply(5000));
}

TEST_F(QuietLink, ReplyLongerThanTheBufferIsCutToIt) {
    Bytes buffer(520, 0x55);
    const Bytes request = Message(8, 0x02);
    // The link is told the buffer has 512 bytes, though 520 are allocated, and the reply is 600
    // bytes long.
    ASSERT_TRUE(link.Send(request.data(), request.size(), buffer.data(), 512));
    service.Wire().Send(Message(600, 0x01));
    EXPECT_TRUE(link.WaitReply(5000));
    EXPECT_EQ(Bytes(buffer.begin() + 512, buffer.end()), Bytes(8, 0x55));
    // Byte 511 holds fill, not F7: the reply was cut, not ended.
    EXPECT_EQ(buffer[511], 0x01);
}

TEST_F(QuietLink, RefusedMessageFailsAtOnceAndGivesItsBufferBack) {
    const Bytes huge = Message(SimulatorService::kMaxMessageSize + 1, 0);
    // The service refuses a message longer than kMaxMessageSize before anything goes out, so the
    // clock has not moved.
    EXPECT_FALSE(link.Send(huge.data(), huge.size(), reply.data(), reply.size()));
    EXPECT_EQ(clock.Now(), 0us);
    service.Wire().Send(Message(10, 0x33));
    Settle();
    EXPECT_EQ(reply, Bytes(512, 0xAA));
    // The buffer was given back, so the next message is held rather than written.
    EXPECT_EQ(link.HeldMessages(), 1u);
}

class ScriptedLink : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(link.Open(0, 0)); }

    vx9kr::VirtualClock clock;
    ScriptedOutcomeService service{clock};
    CMainCpuLink link{service, clock};
    Bytes reply = Bytes(512, 0xAA);
    const Bytes request = Message(8, 0x02);
};

TEST_F(ScriptedLink, MessageWithoutASentNoticeFailsInBoundAndGivesItsBufferBack) {
    // holdNotice: the service never reports the message as sent.
    service.SetScript({.holdNotice = true});
    EXPECT_FALSE(link.Send(request.data(), request.size(), reply.data(), reply.size()));
    // Send waits exactly SEND_LIMIT_MS of virtual time for the notice and then fails.
    EXPECT_EQ(clock.Now(), std::chrono::milliseconds(CMainCpuLink::SEND_LIMIT_MS));
    service.Say(Message(9, 0x33));
    clock.SleepMs(1);
    EXPECT_EQ(reply, Bytes(512, 0xAA));
    EXPECT_EQ(link.HeldMessages(), 1u);
    // After the failed Send, the held message does not make WaitReply succeed.
    EXPECT_FALSE(link.WaitReply(0));
}

TEST_F(ScriptedLink, MessageTheServiceCouldNotSendFailsAtOnce) {
    service.SetScript({.outcome = SendOutcome::Failed});
    EXPECT_FALSE(link.Send(request.data(), request.size(), reply.data(), reply.size()));
    // A failed outcome ends Send before any time passes.
    EXPECT_EQ(clock.Now(), 0us);
    // Nothing the device says later is written into the buffer given back.
    service.Say(Message(9, 0x33));
    clock.SleepMs(1);
    EXPECT_EQ(reply, Bytes(512, 0xAA));
}

TEST_F(ScriptedLink, ReplyThatComesBeforeTheSentNoticeIsTheReply) {
    // The scripted reply is delivered before the notice that the request was sent.
    service.SetScript({.reply = Message(9, 0x44), .replyFirst = true});
    ASSERT_TRUE(link.Send(request.data(), request.size(), reply.data(), reply.size()));
    EXPECT_TRUE(link.WaitReply(5000));
    // The script delivers both without cable time, so no virtual time passes.
    EXPECT_EQ(clock.Now(), 0us);
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 9), Message(9, 0x44));
}

TEST(MainLinkOpen, InputThatDoesNotExistFailsAndClosesTheOutputAgain) {
    vx9kr::VirtualClock clock;
    SimulatorService service(clock, std::make_shared<QuietDevice>());
    CMainCpuLink link(service, clock);
    // Either port number being invalid fails the Open.
    EXPECT_FALSE(link.Open(0, -1));
    EXPECT_FALSE(link.Open(-1, 0));
    // The service can open output 0 again, so the failed Open left it closed. Close still reports
    // success.
    EXPECT_TRUE(service.OpenOutput(0, [](vx9kr::midi::SendOutcome) {}));
    EXPECT_TRUE(link.Close());
}

}  // namespace
