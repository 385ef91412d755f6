/*
 * Drives CLcdMidiLink in virtual time against a simulated device or a scripted service, checking
 * the numeric codes its calls return. The tests cover matching port names, draining the reply
 * queue oldest first, splitting replies that are larger than the caller's buffer, dropping replies
 * that do not fit the queue, and refusing sends that are too long or that overlap one still going
 * out. LinkTest uses the fixture's clock, service, device and link. Its tests put messages on the
 * wire, call Settle so they arrive, then drain them with Take. ScriptedLinkTest builds its own
 * link over a service that reports each send's outcome, so that notices and replies can come in
 * either order.
 */
#include <gtest/gtest.h>

#include "panelflash/engine/LcdMidiLink.h"
#include "platform/VirtualClock.h"
#include "platform/midi/simulator/SimulatorService.h"
#include "tests/panelflash/LcdEngineFixture.h"
#include "tests/support/ScriptedOutcomeService.h"

using namespace std::chrono_literals;
using vx9kr::midi::SendOutcome;
using vx9kr::midi::SimulatorService;
using vx9kr::midi::WireSpeed;
using vx9kr::test::ScriptedOutcomeService;

namespace {

class LinkTest : public LcdEngineTest<ScriptedLcdDevice> {
  protected:
    // Lets everything the device has sent arrive.
    void Settle() { clock.SleepMs(1); }

    // WaitReply is called with a timeout of 0, so nothing is waited for. The length goes in as the
    // capacity and comes back as the bytes written, and the buffer is cut to that. An empty queue
    // yields an empty buffer with error 10.
    Bytes Take(std::size_t capacity, int* error) {
        Bytes buffer(capacity);
        std::size_t length = buffer.size();
        *error = link.WaitReply(buffer.data(), &length, 0);
        buffer.resize(length);
        return buffer;
    }
};

// The length must be at least 1, because front() and back() are used. The first and last bytes are
// overwritten with the MIDI SysEx start (0xF0) and end (0xF7), so Message(4, 7) is F0 07 07 F7.
Bytes Message(std::size_t length, std::uint8_t fill) {
    Bytes message(length, fill);
    message.front() = 0xF0;
    message.back() = 0xF7;
    return message;
}

TEST_F(LinkTest, DescribesBothPorts) {
    EXPECT_EQ(link.Describe(), "OUT : VX9KR Simulator\nIN : VX9KR Simulator\n");
    EXPECT_EQ(link.Close(), 0);
    // A second Close on a link that is already closed still returns 0.
    EXPECT_EQ(link.Close(), 0);
}

TEST_F(LinkTest, NameThatMatchesNoPortFailsAndLeavesBothClosed) {
    // Each name misses the port's name by a trailing space, by letter case, or by being empty, so
    // matching is exact. After the failed open, a send returns 5, and a wait returns 5 with the
    // length set to 0.
    for (const auto& [out, in] : {std::pair{"VX9KR Simulator ", kPort},
                                  std::pair{kPort, "vx9kr simulator"}, std::pair{"", kPort}}) {
        EXPECT_EQ(link.Open(out, in), 1) << out << " / " << in;
        EXPECT_FALSE(link.OpenFailure().empty());
        const Bytes request = Message(8, 0);
        EXPECT_EQ(link.SendSysEx(request.data(), request.size()), 5);
        std::size_t length = 16;
        Bytes buffer(length);
        EXPECT_EQ(link.WaitReply(buffer.data(), &length, 20000), 5);
        EXPECT_EQ(length, 0u);
    }
    // The ports were given back: the next open gets them.
    EXPECT_EQ(link.Open(kPort, kPort), 0);
}

TEST_F(LinkTest, RecordsComeOutOldestFirstAndThenTheEventIsReset) {
    service.Wire().Send(Message(10, 1));
    service.Wire().Send(Message(20, 2));
    Settle();
    int error = -1;
    // Records come out in arrival order, and each one is whole when the buffer has room for it.
    EXPECT_EQ(Take(4096, &error), Message(10, 1));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(Take(4096, &error), Message(20, 2));
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(Take(4096, &error).empty());
    EXPECT_EQ(error, 10);
}

TEST_F(LinkTest, RecordLongerThanTheBufferIsSplit) {
    service.Wire().Send(Message(30, 3));
    service.Wire().Send(Message(5, 4));
    Settle();
    int error = -1;
    // The 30-byte record gives its first 12 bytes with code 9. The next call gives the other 18
    // bytes with code 0, and only then comes the 5-byte record behind it.
    const Bytes first = Take(12, &error);
    EXPECT_EQ(error, 9);
    const Bytes rest = Take(4096, &error);
    EXPECT_EQ(error, 0);
    Bytes whole = first;
    whole.insert(whole.end(), rest.begin(), rest.end());
    EXPECT_EQ(first.size(), 12u);
    EXPECT_EQ(whole, Message(30, 3));
    EXPECT_EQ(Take(4096, &error), Message(5, 4));
}

TEST_F(LinkTest, MessageLongerThanAnInputBufferArrivesAsSeveralRecords) {
    const Bytes big = Message(5000, 5);
    service.Wire().Send(big);
    Settle();
    int error = -1;
    const Bytes first = Take(8192, &error);
    const Bytes second = Take(8192, &error);
    // The device side hands the 5000-byte message over as 4096 bytes plus the remaining 904 (5000
    // − 4096), each as a separate record.
    EXPECT_EQ(first.size(), 4096u);
    EXPECT_EQ(second.size(), 904u);
    Bytes whole = first;
    whole.insert(whole.end(), second.begin(), second.end());
    EXPECT_EQ(whole, big);
}

TEST_F(LinkTest, RecordWithoutRoomInTheQueueIsDroppedNotWrittenPastIt) {
    service.Wire().Send(Message(4000, 1));
    service.Wire().Send(Message(4000, 2));
    service.Wire().Send(Message(4000, 3));
    Settle();
    // The first two 4000-byte records fit in the queue and the third does not. It is counted here
    // rather than written past the queue's end.
    EXPECT_EQ(link.DroppedReplies(), 1u);
    int error = -1;
    EXPECT_EQ(Take(4096, &error), Message(4000, 1));
    EXPECT_EQ(Take(4096, &error), Message(4000, 2));
    EXPECT_TRUE(Take(4096, &error).empty());
    EXPECT_EQ(error, 10);
}

TEST_F(LinkTest, FlushEmptiesTheQueue) {
    service.Wire().Send(Message(10, 1));
    Settle();
    // Whatever is queued is discarded, so the next Take finds nothing and returns code 10.
    link.FlushReplies();
    int error = -1;
    EXPECT_TRUE(Take(4096, &error).empty());
    EXPECT_EQ(error, 10);
}

TEST_F(LinkTest, MessageLongerThanTheMessageAreaIsRefusedUnsent) {
    const Bytes tooLong = Message(4097, 0);
    // At 4097 bytes the message is one over the 4096 that is accepted just below. It is refused
    // with 6, and the device receives nothing.
    EXPECT_EQ(link.SendSysEx(tooLong.data(), tooLong.size()), 6);
    Settle();
    EXPECT_TRUE(device->Requests().empty());
    const Bytes longest = Message(4096, 0);
    EXPECT_EQ(link.SendSysEx(longest.data(), longest.size()), 0);
    Settle();
    EXPECT_EQ(device->Requests().size(), 1u);
}

// The link is built by hand here, so the service runs at MIDI cable speed instead of the
// fixture's.
TEST(LinkOnACable, SendingWhileThePreviousMessageIsGoingOutIsRefused) {
    vx9kr::VirtualClock clock;
    auto device = std::make_shared<ScriptedLcdDevice>();
    SimulatorService service(clock, device, WireSpeed::MidiCable());
    CLcdMidiLink link(service, clock);
    ASSERT_EQ(link.Open(SimulatorService::kPortName, SimulatorService::kPortName), 0);

    const Bytes block = Message(4021, 0);
    EXPECT_EQ(link.SendSysEx(block.data(), block.size()), 0);
    // The first block is still on the wire, so an immediate second send is refused with 7.
    EXPECT_EQ(link.SendSysEx(block.data(), block.size()), 7);
    // 4021 bytes take 1.287 s on the cable; then the next may go.
    clock.SleepMs(1287);
    EXPECT_EQ(link.SendSysEx(block.data(), block.size()), 0);
    // This gives the second block time to reach the device, so both requests are counted.
    clock.SleepMs(2000);
    EXPECT_EQ(device->Requests().size(), 2u);
}

// A service that says how each message went, in either order with the reply, as a real one may.
class ScriptedLinkTest : public testing::Test {
  protected:
    // ASSERT inside SetUp stops the test if the scripted ports do not open.
    void SetUp() override { ASSERT_EQ(link.Open("Scripted", "Scripted"), 0); }

    int Wait(std::size_t* delivered = nullptr) {
        Bytes buffer(4096);
        std::size_t length = buffer.size();
        // The timeout of 20000 lets a missing reply show up as code 10, while a failure notice
        // ends the wait early.
        const int result = link.WaitReply(buffer.data(), &length, 20000);
        if (delivered)
            *delivered = length;
        return result;
    }

    // The members are built in declaration order, so the clock exists before the service that uses
    // it, and the service exists before the link that holds both.
    vx9kr::VirtualClock clock;
    ScriptedOutcomeService service{clock};
    CLcdMidiLink link{service, clock};
    const Bytes request = Message(8, 0x01);
};

TEST_F(ScriptedLinkTest, MessageTheServiceCouldNotSendEndsTheWaitAtOnceWith6) {
    service.SetScript({.outcome = SendOutcome::Failed});
    ASSERT_EQ(link.SendSysEx(request.data(), request.size()), 0);
    // A Failed outcome wakes the wait with 6, and no virtual time passes, so the wait does not run
    // out its timeout.
    EXPECT_EQ(Wait(), 6);
    EXPECT_EQ(clock.Now(), 0us);
    // The next message goes at once, and its reply is waited for again.
    service.SetScript({.reply = Message(9, 0x02)});
    ASSERT_EQ(link.SendSysEx(request.data(), request.size()), 0);
    std::size_t delivered = 0;
    EXPECT_EQ(Wait(&delivered), 0);
    EXPECT_EQ(delivered, 9u);
    // The failure woke one wait only: a message without an answer times out.
    service.SetScript({});
    ASSERT_EQ(link.SendSysEx(request.data(), request.size()), 0);
    // The empty script gives no reply and no failure. A timeout here shows that the earlier
    // failure did not leave a wake-up behind for a later wait.
    EXPECT_EQ(Wait(), 10);
}

TEST_F(ScriptedLinkTest, ReplyBeforeTheSentNoticeLetsTheNextMessageGo) {
    // The reply comes before the send's notice, and the notice is held back. Even so, the reply
    // alone lets the next send through.
    service.SetScript({.reply = Message(9, 0x02), .replyFirst = true, .holdNotice = true});
    ASSERT_EQ(link.SendSysEx(request.data(), request.size()), 0);
    ASSERT_EQ(Wait(), 0);
    // The first message's notice is still to come, but its reply says it has gone.
    service.SetScript({.holdNotice = true});
    ASSERT_EQ(link.SendSysEx(request.data(), request.size()), 0);
    // That late notice is the first message's, not the second's: the second is still going out.
    service.ReleaseNotice();
    clock.SleepMs(1);
    // The released notice belonged to the first message, so the second still counts as going out
    // and this send is refused with 7.
    EXPECT_EQ(link.SendSysEx(request.data(), request.size()), 7);
    service.ReleaseNotice();
    clock.SleepMs(1);
    // Once the second message's notice arrives, the third send goes out, and the service has sent
    // three messages.
    EXPECT_EQ(link.SendSysEx(request.data(), request.size()), 0);
    EXPECT_EQ(service.MessagesSent(), 3u);
}

}  // namespace
