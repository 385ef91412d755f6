/*
 * Drives the loop driver through WinMM alone. The fixture opens one cable's input and output with
 * callbacks into two Inboxes, queues input headers and sends frames, and the tests check what the
 * callbacks report. LoopControl steers the cables from outside WinMM: it lists them, counts
 * dropped frames, sets a pace, and makes a cable vanish and come back. TearDown runs after each
 * test, failed or not.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "harness/winmm_loop/LoopControl.h"
#include "tests/winmm_loop/LoopDevices.h"

namespace vx9kr::loop::test {
namespace {

// Each queued input header holds 1024 bytes, so a 4021-byte frame fills three headers and leaves
// 949 bytes for a fourth.
constexpr std::size_t kHeaderSize = 1024;

// One cable's input and output opened through WinMM alone, as a client of the driver would,
// and left as found: headers returned, devices closed, the cable restored and unpaced.
class WinmmLoopTest : public ::testing::Test {
  protected:
    void TearDown() override {
        if (input_ != nullptr) {
            // Reset comes first: it returns any queued headers, so they can be unprepared and the
            // device closed.
            midiInReset(input_);
            for (const auto& buffer : buffers_) {
                midiInUnprepareHeader(input_, &buffer->header, sizeof(MIDIHDR));
            }
            midiInClose(input_);
        }
        if (output_ != nullptr) {
            midiOutReset(output_);
            for (MIDIHDR* header : sent_) {
                midiOutUnprepareHeader(output_, header, sizeof(MIDIHDR));
            }
            midiOutClose(output_);
        }
        // All four cables, not only the one a test opened, so a cable paced or vanished by one
        // test is back to normal for the next.
        for (const char* cable : {kCableA, kCableB, kLongCable, kPrefixedCable}) {
            control_.Restore(cable);
            control_.SetPace(cable, 0);
        }
    }

    MMRESULT OpenInput(const char* cable) {
        const auto id = InputId(cable);
        // A missing cable fails the test, but the open still goes to device 0 and its result is
        // returned.
        EXPECT_TRUE(id) << cable;
        // The callback gets the inbox's address as its instance, so input reports land in inbox_
        // and output reports in outbox_.
        return midiInOpen(&input_, id.value_or(0), reinterpret_cast<DWORD_PTR>(&Inbox::Callback),
                          reinterpret_cast<DWORD_PTR>(&inbox_), CALLBACK_FUNCTION);
    }

    MMRESULT OpenOutput(const char* cable) {
        const auto id = OutputId(cable);
        EXPECT_TRUE(id) << cable;
        return midiOutOpen(&output_, id.value_or(0), reinterpret_cast<DWORD_PTR>(&Inbox::Callback),
                           reinterpret_cast<DWORD_PTR>(&outbox_), CALLBACK_FUNCTION);
    }

    // buffers_ owns each buffer, so its header keeps one address while the driver holds it, and
    // TearDown can unprepare it.
    MIDIHDR* Queue(std::size_t size) {
        buffers_.push_back(std::make_unique<InputBuffer>(size));
        MIDIHDR* header = &buffers_.back()->header;
        EXPECT_EQ(midiInPrepareHeader(input_, header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
        EXPECT_EQ(midiInAddBuffer(input_, header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
        return header;
    }

    MMRESULT Send(std::vector<std::uint8_t>& frame, MIDIHDR& header) {
        // Zeroed so flags from an earlier use do not carry over. The caller's frame and header
        // must stay alive while the driver holds them, until MOM_DONE.
        header = {};
        header.lpData = reinterpret_cast<LPSTR>(frame.data());
        header.dwBufferLength = static_cast<DWORD>(frame.size());
        EXPECT_EQ(midiOutPrepareHeader(output_, &header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
        // Recorded before the send, so TearDown unprepares the header even when the send fails.
        sent_.push_back(&header);
        return midiOutLongMsg(output_, &header, sizeof(MIDIHDR));
    }

    LoopControl control_;
    Inbox inbox_;
    Inbox outbox_;
    HMIDIIN input_ = nullptr;
    HMIDIOUT output_ = nullptr;
    std::vector<std::unique_ptr<InputBuffer>> buffers_;
    std::vector<MIDIHDR*> sent_;
};

TEST_F(WinmmLoopTest, ListsEveryCableAsAnInputAndAnOutputOfItsName) {
    ASSERT_TRUE(control_.Reachable());
    const std::vector<std::string> cables = control_.Cables();
    ASSERT_FALSE(cables.empty());
    for (const std::string& cable : cables) {
        EXPECT_TRUE(InputId(cable)) << cable;
        EXPECT_TRUE(OutputId(cable)) << cable;
    }
    // WinMM's names hold 31 characters: this one is whole.
    ASSERT_EQ(std::string(kLongCable).size(), 31u);
    EXPECT_TRUE(InputId(kLongCable));
    EXPECT_TRUE(OutputId(kLongCable));
    // A name that begins another is a device of its own.
    EXPECT_NE(InputId(kPrefixedCable), InputId("Loop Cable 1"));
}

TEST_F(WinmmLoopTest, SysExArrivesWholeInTheQueuedHeadersInOrder) {
    ASSERT_EQ(OpenInput(kCableA), MMSYSERR_NOERROR);
    // MIM_OPEN is reported by the open; taking it here keeps it out of the way of the data
    // reports.
    ASSERT_TRUE(inbox_.Next(MIM_OPEN));
    std::vector<MIDIHDR*> queued;
    for (int i = 0; i < 4; ++i) {
        queued.push_back(Queue(kHeaderSize));
    }
    // Input is started before the output opens, so headers are queued and input is running before
    // any byte can reach the cable.
    ASSERT_EQ(midiInStart(input_), MMSYSERR_NOERROR);
    ASSERT_EQ(OpenOutput(kCableA), MMSYSERR_NOERROR);
    ASSERT_TRUE(outbox_.Next(MOM_OPEN));

    std::vector<std::uint8_t> frame = Frame(4021);
    MIDIHDR header{};
    ASSERT_EQ(Send(frame, header), MMSYSERR_NOERROR);
    // The first parameter of MOM_DONE is the header that was sent.
    const auto done = outbox_.Next(MOM_DONE);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->param1, reinterpret_cast<DWORD_PTR>(&header));
    EXPECT_TRUE(header.dwFlags & MHDR_DONE);

    std::vector<std::uint8_t> received;
    for (MIDIHDR* expected : queued) {
        const auto report = inbox_.Next(MIM_LONGDATA);
        ASSERT_TRUE(report);
        ASSERT_EQ(report->param1, reinterpret_cast<DWORD_PTR>(expected));
        EXPECT_TRUE(expected->dwFlags & MHDR_DONE);
        EXPECT_FALSE(expected->dwFlags & MHDR_INQUEUE);
        EXPECT_EQ(expected->dwBytesRecorded,
                  expected == queued.back() ? 4021 - 3 * kHeaderSize : kHeaderSize);
        received.insert(received.end(), expected->lpData,
                        expected->lpData + expected->dwBytesRecorded);
    }
    // Joined in report order, the pieces equal the frame byte for byte, so the headers came back
    // in the order they were queued.
    EXPECT_EQ(received, frame);
    EXPECT_EQ(received.back(), 0xF7);
}

TEST_F(WinmmLoopTest, FrameWithoutAQueuedHeaderIsDroppedAndCounted) {
    ASSERT_EQ(OpenInput(kCableB), MMSYSERR_NOERROR);
    ASSERT_EQ(midiInStart(input_), MMSYSERR_NOERROR);
    ASSERT_EQ(OpenOutput(kCableB), MMSYSERR_NOERROR);
    // Read before the send, so the check is a difference of one and does not depend on earlier
    // tests.
    const auto before = control_.Dropped(kCableB);
    ASSERT_TRUE(before);

    std::vector<std::uint8_t> frame = Frame(100);
    MIDIHDR header{};
    ASSERT_EQ(Send(frame, header), MMSYSERR_NOERROR);
    // A short message after the frame: once it is in, the frame has been judged.
    ASSERT_EQ(midiOutShortMsg(output_, 0x7F3C90), MMSYSERR_NOERROR);
    const auto note = inbox_.Next(MIM_DATA);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->param1, 0x7F3C90u);
    // No header was queued, so the frame cannot be delivered and the drop count rises by exactly
    // one.
    EXPECT_EQ(control_.Dropped(kCableB), *before + 1);
    EXPECT_EQ(inbox_.Count(MIM_LONGDATA), 0u);
}

TEST_F(WinmmLoopTest, ShortMessagesComeOnlyAfterTheStart) {
    ASSERT_EQ(OpenInput(kCableA), MMSYSERR_NOERROR);
    ASSERT_EQ(OpenOutput(kCableA), MMSYSERR_NOERROR);
    // Sent before midiInStart, so this note must not be reported; only the later 0x004180 may be.
    ASSERT_EQ(midiOutShortMsg(output_, 0x404090), MMSYSERR_NOERROR);
    // The output sends in order: once the frame is done, the note before it is on the cable.
    std::vector<std::uint8_t> frame = Frame(10);
    MIDIHDR header{};
    ASSERT_EQ(Send(frame, header), MMSYSERR_NOERROR);
    ASSERT_TRUE(outbox_.Next(MOM_DONE));

    ASSERT_EQ(midiInStart(input_), MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutShortMsg(output_, 0x004180), MMSYSERR_NOERROR);
    const auto note = inbox_.Next(MIM_DATA);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->param1, 0x004180u);
    // For MIM_DATA, param2 is the time since midiInStart in milliseconds, so it stays below the
    // bound.
    EXPECT_LT(note->param2, kWaitMs);
}

TEST_F(WinmmLoopTest, InputOpenedTwiceIsAllocated) {
    ASSERT_EQ(OpenInput(kLongCable), MMSYSERR_NOERROR);
    HMIDIIN second = nullptr;
    EXPECT_EQ(midiInOpen(&second, InputId(kLongCable).value_or(0), 0, 0, CALLBACK_NULL),
              MMSYSERR_ALLOCATED);
    // Outputs are many to one cable.
    ASSERT_EQ(OpenOutput(kLongCable), MMSYSERR_NOERROR);
    HMIDIOUT another = nullptr;
    ASSERT_EQ(midiOutOpen(&another, OutputId(kLongCable).value_or(0), 0, 0, CALLBACK_NULL),
              MMSYSERR_NOERROR);
    EXPECT_EQ(midiOutClose(another), MMSYSERR_NOERROR);
}

TEST_F(WinmmLoopTest, UnprepareAndCloseWhileQueuedAreStillPlaying) {
    ASSERT_EQ(OpenInput(kCableA), MMSYSERR_NOERROR);
    MIDIHDR* header = Queue(kHeaderSize);
    EXPECT_TRUE(header->dwFlags & MHDR_INQUEUE);
    // A header still in the queue can be neither unprepared nor added again.
    EXPECT_EQ(midiInUnprepareHeader(input_, header, sizeof(MIDIHDR)), MIDIERR_STILLPLAYING);
    EXPECT_EQ(midiInAddBuffer(input_, header, sizeof(MIDIHDR)), MIDIERR_STILLPLAYING);
    MIDIHDR unprepared{};
    unprepared.lpData = buffers_.back()->data.data();
    unprepared.dwBufferLength = kHeaderSize;
    // A header that was never prepared is refused, even though its buffer is real.
    EXPECT_EQ(midiInAddBuffer(input_, &unprepared, sizeof(MIDIHDR)), MIDIERR_UNPREPARED);
    EXPECT_EQ(midiInClose(input_), MIDIERR_STILLPLAYING);
    // Wine's winmm forgets the handle even when the driver refuses to close it; the input stays
    // this process's until it ends.
    input_ = nullptr;
}

TEST_F(WinmmLoopTest, ResetReturnsTheHeadersInOrderAsDone) {
    ASSERT_EQ(OpenInput(kCableB), MMSYSERR_NOERROR);
    ASSERT_EQ(midiInStart(input_), MMSYSERR_NOERROR);
    std::vector<MIDIHDR*> queued;
    for (int i = 0; i < 3; ++i) {
        queued.push_back(Queue(kHeaderSize));
    }
    // Reset with three headers queued and nothing sent returns each header empty, in queue order.
    ASSERT_EQ(midiInReset(input_), MMSYSERR_NOERROR);
    for (MIDIHDR* expected : queued) {
        const auto report = inbox_.Next(MIM_LONGDATA);
        ASSERT_TRUE(report);
        EXPECT_EQ(report->param1, reinterpret_cast<DWORD_PTR>(expected));
        EXPECT_TRUE(expected->dwFlags & MHDR_DONE);
        EXPECT_FALSE(expected->dwFlags & MHDR_INQUEUE);
        EXPECT_EQ(expected->dwBytesRecorded, 0u);
        // Once returned, each header can be unprepared, so the close that follows succeeds.
        EXPECT_EQ(midiInUnprepareHeader(input_, expected, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    }
    EXPECT_EQ(midiInClose(input_), MMSYSERR_NOERROR);
    ASSERT_TRUE(inbox_.Next(MIM_CLOSE));
    // Cleared so that TearDown does not reset or close a device that is already closed.
    input_ = nullptr;
}

TEST_F(WinmmLoopTest, PacedCableReturnsTheFrameWhenItWouldHaveLeftTheWire) {
    // TearDown sets the pace back to 0.
    ASSERT_TRUE(control_.SetPace(kCableB, 31250));
    ASSERT_EQ(OpenInput(kCableB), MMSYSERR_NOERROR);
    for (int i = 0; i < 4; ++i) {
        Queue(kHeaderSize);
    }
    ASSERT_EQ(midiInStart(input_), MMSYSERR_NOERROR);
    ASSERT_EQ(OpenOutput(kCableB), MMSYSERR_NOERROR);

    // 3125 bytes of 10 bits at 31250 baud: one second on the wire.
    std::vector<std::uint8_t> frame = Frame(3125);
    MIDIHDR header{};
    const ULONGLONG sentAt = GetTickCount64();
    ASSERT_EQ(Send(frame, header), MMSYSERR_NOERROR);
    EXPECT_TRUE(header.dwFlags & MHDR_INQUEUE);
    // On a paced cable the send is still in flight just after it returns, so unprepare and close
    // are refused.
    EXPECT_EQ(midiOutUnprepareHeader(output_, &header, sizeof(MIDIHDR)), MIDIERR_STILLPLAYING);
    EXPECT_EQ(midiOutClose(output_), MIDIERR_STILLPLAYING);
    ASSERT_TRUE(outbox_.Next(MOM_DONE));
    const ULONGLONG doneAfter = GetTickCount64() - sentAt;
    // The tick may advance in steps of a few milliseconds: a little is allowed for them.
    EXPECT_GE(doneAfter, 985u);
    EXPECT_TRUE(header.dwFlags & MHDR_DONE);

    std::size_t received = 0;
    for (int i = 0; i < 4; ++i) {
        const auto report = inbox_.Next(MIM_LONGDATA);
        ASSERT_TRUE(report);
        // Each report points at a header the fixture queued; 3125 bytes fill three 1024-byte
        // headers and 53 bytes of a fourth.
        received += reinterpret_cast<MIDIHDR*>(report->param1)->dwBytesRecorded;
    }
    EXPECT_EQ(received, frame.size());
    EXPECT_GE(GetTickCount64() - sentAt, 985u);
}

TEST_F(WinmmLoopTest, VanishedCableRefusesOpensAndSendsUntilRestored) {
    // The output is opened before the cable vanishes, so the test sees both new opens refused and
    // sends refused on a handle already open.
    ASSERT_EQ(OpenOutput(kCableA), MMSYSERR_NOERROR);
    ASSERT_TRUE(control_.Vanish(kCableA));
    EXPECT_EQ(control_.Vanished(kCableA), true);

    HMIDIIN input = nullptr;
    EXPECT_EQ(midiInOpen(&input, InputId(kCableA).value_or(0), 0, 0, CALLBACK_NULL),
              MMSYSERR_NODRIVER);
    HMIDIOUT output = nullptr;
    EXPECT_EQ(midiOutOpen(&output, OutputId(kCableA).value_or(0), 0, 0, CALLBACK_NULL),
              MMSYSERR_NODRIVER);
    std::vector<std::uint8_t> frame = Frame(10);
    MIDIHDR header{};
    EXPECT_EQ(Send(frame, header), MIDIERR_NODEVICE);
    EXPECT_EQ(midiOutShortMsg(output_, 0x7F3C90), MIDIERR_NODEVICE);

    ASSERT_TRUE(control_.Restore(kCableA));
    EXPECT_EQ(control_.Vanished(kCableA), false);
    // After Restore, the same output handle sends again and a fresh input receives the note.
    ASSERT_EQ(OpenInput(kCableA), MMSYSERR_NOERROR);
    ASSERT_EQ(midiInStart(input_), MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutShortMsg(output_, 0x7F3C90), MMSYSERR_NOERROR);
    EXPECT_TRUE(inbox_.Next(MIM_DATA));
}

TEST_F(WinmmLoopTest, UnknownCableIsNotSteered) {
    // For a name the driver does not know, Vanish gives false and Dropped gives no count.
    EXPECT_FALSE(control_.Vanish("No such cable"));
    EXPECT_FALSE(control_.Dropped("No such cable"));
}

}  // namespace
}  // namespace vx9kr::loop::test
