/*
 * Implements the program's own JACK MIDI ports as slots added to the shared engine, whose Process
 * runs on the process thread and Serve on the service's thread. On output, Send checks the
 * message, writes a sequence-numbered record into a ring and queues a pending entry with a
 * deadline; Process moves records into the port buffer once the port is connected and posts each
 * result to an outcome ring; Serve matches results to pending entries in sequence order, expires
 * late or cancelled ones and calls the host's handler. On input, Process copies SysEx events into
 * a ring under a running index and Serve hands them to the host while started. Reset and Close
 * raise a sequence bound that both threads read.
 */
#include "platform/midi/jack/JackPorts.h"

#include <deque>
#include <vector>

#include "platform/midi/CallbackGate.h"

namespace vx9kr::midi {
namespace {

// Room for a few of the longest messages the kit sends, each way.
constexpr std::size_t kRingBytes = 64 * 1024;
// An Outcome is fixed in size, so this ring holds a fixed count of them; when it is full Tell
// returns false and that result is never posted, leaving the entry to its deadline in Serve.
constexpr std::size_t kOutcomeRingBytes = 4096;

// Copied byte for byte through the outcome ring, so it must stay a plain aggregate.
struct Outcome {
    std::uint64_t sequence = 0;
    SendOutcome outcome = SendOutcome::Failed;
};

// The program's output port: messages go from the host into a ring, the process thread writes
// them into the port's buffer once the port is connected and there is room, and the service's
// thread tells the host how each went.
class JackOutput final : public MidiOutput, private JackSlot {
  public:
    JackOutput(std::shared_ptr<JackMidiService::Engine> engine, SentHandler handler)
        : engine_(std::move(engine)),
          ring_(jack_ringbuffer_create(kRingBytes)),
          outcomes_(jack_ringbuffer_create(kOutcomeRingBytes)),
          gate_(std::move(handler)) {}
    // Close runs first, taking the slot out of the engine before the rings its Process reads are
    // freed.
    ~JackOutput() override {
        Close();
        jack_ringbuffer_free(ring_);
        jack_ringbuffer_free(outcomes_);
    }

    // Registers an output port (false), adds the slot and only then connects; added_ is set before
    // the connect so Close still removes the slot when the connect fails.
    Result<void> Open(const std::string& name, const std::string* connectTo) {
        port = engine_->Register(name, false);
        if (!port || !engine_->Add(this))
            return Failure{"The JACK server does not give the program a MIDI output port."};
        added_ = true;
        if (connectTo &&
            jack_connect(engine_->Client(), jack_port_name(port), connectTo->c_str()) != 0) {
            return Failure{"The MIDI output '" + *connectTo + "' cannot be connected to."};
        }
        return {};
    }

    Result<void> Send(std::span<const std::uint8_t> message) override {
        if (message.empty())
            return Failure{"The message is empty."};
        if (!engine_->Alive())
            return Failure{"The JACK server has gone."};
        // A zero bound means no cycle has measured the buffer yet; Process then fails an oversized
        // record itself.
        const std::size_t most = engine_->MaxEvent();
        if (most != 0 && message.size() > most) {
            return Failure{"The JACK server carries at most " + std::to_string(most) +
                           " bytes in one MIDI message; this one has " +
                           std::to_string(message.size()) + "."};
        }
        std::lock_guard lock(mutex_);
        if (closed_)
            return Failure{"The output port is closed."};
        // The sequence advances only once the record is in the ring, so a full ring leaves neither
        // a gap in the numbering nor a pending entry.
        const std::uint64_t sequence = nextSequence_;
        if (!WriteRecord(ring_, {sequence, static_cast<std::uint32_t>(message.size())},
                         message.data())) {
            return Failure{"The MIDI output's buffer is full."};
        }
        ++nextSequence_;
        // pending_ stays in ascending sequence order, which Serve's front-first matching depends
        // on; a send at time t fails if unresolved at t + kSendLimitMs.
        pending_.push_back(
            {sequence, std::chrono::steady_clock::now() +
                           std::chrono::milliseconds(JackMidiService::kSendLimitMs)});
        engine_->Wake();
        return {};
    }

    // Every message queued so far is marked: Process drops records below the new bound unreported,
    // and Serve reports each marked entry as Cancelled.
    void Reset() override {
        std::lock_guard lock(mutex_);
        cancelledBelow_.store(nextSequence_, std::memory_order_release);
        for (Pending& message : pending_)
            message.cancelled = true;
        engine_->Wake();
    }

    // Only the first call acts; raising the bound makes the process thread discard whatever is
    // still in the ring before the slot leaves the engine.
    void Close() override {
        {
            std::lock_guard lock(mutex_);
            if (closed_)
                return;
            closed_ = true;
            cancelledBelow_.store(nextSequence_, std::memory_order_release);
        }
        if (added_)
            engine_->Remove(this);
        gate_.Close();
    }

  private:
    // One accepted message still waiting for its outcome; `cancelled` turns any later outcome into
    // SendOutcome::Cancelled.
    struct Pending {
        std::uint64_t sequence = 0;
        SteadyTime deadline{};
        bool cancelled = false;
    };

    // Runs each cycle: clears the buffer, notes the buffer's largest event size for Send and
    // MaxMessageSize, and returns true when it posted any outcome.
    bool Process(jack_nframes_t frames) override {
        void* buffer = jack_port_get_buffer(port, frames);
        jack_midi_clear_buffer(buffer);
        engine_->NoteMaxEvent(jack_midi_max_event_size(buffer));
        bool news = false;
        JackRecord record{};
        // Until the connection is in the server's graph, what is written here reaches no one:
        // the messages wait for it. Once a connection has been lost, they fail at once.
        if (jack_port_connected(port) <= 0) {
            // Before the first connected cycle wasConnected_ is false and records stay in the
            // ring; after a connection is lost every record is drained and failed with nothing
            // written to the port.
            while (wasConnected_ && jack_ringbuffer_peek(ring_, reinterpret_cast<char*>(&record),
                                                         sizeof record) == sizeof record) {
                jack_ringbuffer_read_advance(ring_, sizeof record + record.length);
                news = Tell({record.sequence, SendOutcome::Failed}) || news;
            }
            return news;
        }
        wasConnected_ = true;
        while (jack_ringbuffer_peek(ring_, reinterpret_cast<char*>(&record), sizeof record) ==
               sizeof record) {
            const std::size_t maxEvent = jack_midi_max_event_size(buffer);
            // A record below the bound has been reported by Serve already and is dropped silently;
            // an oversized one is dropped and reported Failed. Both skip header and payload.
            if (record.sequence < cancelledBelow_.load(std::memory_order_acquire) ||
                record.length > maxEvent) {
                jack_ringbuffer_read_advance(ring_, sizeof record + record.length);
                if (record.length > maxEvent)
                    news = Tell({record.sequence, SendOutcome::Failed}) || news;
                continue;
            }
            // Every event goes at frame 0 of the cycle, in ring order.
            jack_midi_data_t* event = jack_midi_event_reserve(buffer, 0, record.length);
            if (!event)
                break;  // the buffer is full for this cycle; the next one takes the rest
            // The header is skipped and the payload read straight into the reserved event, so the
            // message is copied once.
            jack_ringbuffer_read_advance(ring_, sizeof record);
            jack_ringbuffer_read(ring_, reinterpret_cast<char*>(event), record.length);
            news = Tell({record.sequence, SendOutcome::Sent}) || news;
        }
        return news;
    }

    // Clears the port buffer without touching either ring, so queued records stay for a later
    // Process.
    void Quiet(jack_nframes_t frames) override {
        jack_midi_clear_buffer(jack_port_get_buffer(port, frames));
    }

    // Returns false and loses the result when the outcome ring lacks room.
    bool Tell(const Outcome& outcome) {
        if (jack_ringbuffer_write_space(outcomes_) < sizeof outcome)
            return false;
        jack_ringbuffer_write(outcomes_, reinterpret_cast<const char*>(&outcome), sizeof outcome);
        return true;
    }

    // Drains the outcome ring without the lock, matches and expires under it, and calls handlers
    // after it; returns the earliest remaining deadline, or max when nothing is pending.
    SteadyTime Serve(SteadyTime now, bool serverAlive) override {
        std::vector<std::pair<std::uint64_t, SendOutcome>> told;
        Outcome outcome{};
        while (jack_ringbuffer_read(outcomes_, reinterpret_cast<char*>(&outcome), sizeof outcome) ==
               sizeof outcome) {
            told.emplace_back(outcome.sequence, outcome.outcome);
        }
        std::vector<SendOutcome> said;
        SteadyTime next = SteadyTime::max();
        {
            std::lock_guard lock(mutex_);
            for (const auto& [sequence, result] : told) {
                // Older ones have had their word already: given up on, or cancelled.
                while (!pending_.empty() && pending_.front().sequence < sequence)
                    pending_.pop_front();
                if (!pending_.empty() && pending_.front().sequence == sequence) {
                    said.push_back(pending_.front().cancelled ? SendOutcome::Cancelled : result);
                    pending_.pop_front();
                }
            }
            // What waits too long, or for a server that has gone, fails; the process thread
            // drops it if it ever comes to it.
            while (!pending_.empty() && (pending_.front().cancelled || !serverAlive ||
                                         pending_.front().deadline <= now)) {
                said.push_back(pending_.front().cancelled ? SendOutcome::Cancelled
                                                          : SendOutcome::Failed);
                // Raising the bound past this sequence makes the process thread drop the record if
                // still in the ring; expiring 7 sets it to 8.
                cancelledBelow_.store(pending_.front().sequence + 1, std::memory_order_release);
                pending_.pop_front();
            }
            if (!pending_.empty())
                next = pending_.front().deadline;
        }
        // Handlers run after the lock is released, so a handler may call Send without deadlock.
        for (SendOutcome result : said)
            gate_.Call(result);
        return next;
    }

    std::shared_ptr<JackMidiService::Engine> engine_;
    jack_ringbuffer_t* ring_ = nullptr;      // host -> process thread
    jack_ringbuffer_t* outcomes_ = nullptr;  // process thread -> service's thread
    CallbackGate<SendOutcome> gate_;
    // Written under the lock on the host's and service's threads, read by the process thread
    // without it, hence atomic.
    std::atomic<std::uint64_t> cancelledBelow_{0};
    bool wasConnected_ = false;  // the process thread's
    // Set once the slot is in the engine, so Close removes only what was added.
    bool added_ = false;

    std::mutex mutex_;  // guards what follows
    // Starts at 0 and grows by one for each accepted message.
    std::uint64_t nextSequence_ = 0;
    std::deque<Pending> pending_;
    bool closed_ = false;
};

// The program's input port: the process thread puts each event into a ring, the service's
// thread hands it to the host.
class JackInput final : public MidiInput, private JackSlot {
  public:
    JackInput(std::shared_ptr<JackMidiService::Engine> engine, ReceiveHandler handler)
        : engine_(std::move(engine)),
          ring_(jack_ringbuffer_create(kRingBytes)),
          gate_(std::move(handler)) {}
    ~JackInput() override {
        Close();
        jack_ringbuffer_free(ring_);
    }

    // Registers an input port (true); jack_connect takes the source first, so `connectFrom` feeds
    // this port.
    Result<void> Open(const std::string& name, const std::string* connectFrom) {
        port = engine_->Register(name, true);
        if (!port || !engine_->Add(this))
            return Failure{"The JACK server does not give the program a MIDI input port."};
        added_ = true;
        if (connectFrom &&
            jack_connect(engine_->Client(), connectFrom->c_str(), jack_port_name(port)) != 0) {
            return Failure{"The MIDI input '" + *connectFrom + "' cannot be connected to."};
        }
        return {};
    }

    void Start() override { started_ = true; }
    void Stop() override { started_ = false; }
    // Every event indexed so far is skipped, including those already in the ring: with 12 events
    // received, only indices 12 and up reach the host.
    void Reset() override { skipBelow_.store(received_.load()); }

    // added_ is cleared, so the destructor's second call does not remove the slot again.
    void Close() override {
        started_ = false;
        if (added_)
            engine_->Remove(this);
        added_ = false;
        gate_.Close();
    }

  private:
    bool Process(jack_nframes_t frames) override {
        void* buffer = jack_port_get_buffer(port, frames);
        const jack_nframes_t count = jack_midi_get_event_count(buffer);
        bool news = false;
        for (jack_nframes_t i = 0; i < count; ++i) {
            jack_midi_event_t event;
            if (jack_midi_event_get(&event, buffer, i) != 0)
                continue;
            // Only SysEx is the kit's; a full ring drops the message, as a driver does.
            const std::uint64_t index = received_.fetch_add(1, std::memory_order_relaxed);
            // The index is taken before the SysEx test, so non-SysEx events advance received_ too
            // and Reset's bound counts them.
            if (event.size > 0 && event.buffer[0] == 0xF0)
                news = WriteRecord(ring_, {index, static_cast<std::uint32_t>(event.size)},
                                   event.buffer) ||
                       news;
        }
        return news;
    }

    // Records are read out even while stopped or below skipBelow_, and then dropped, so the ring
    // keeps draining; the flag says whether the message ends with 0xF7, the SysEx end byte. An
    // input has no deadline, hence max.
    SteadyTime Serve(SteadyTime, bool) override {
        JackRecord record{};
        while (jack_ringbuffer_read(ring_, reinterpret_cast<char*>(&record), sizeof record) ==
               sizeof record) {
            message_.resize(record.length);
            jack_ringbuffer_read(ring_, reinterpret_cast<char*>(message_.data()), record.length);
            if (started_ && record.sequence >= skipBelow_.load())
                gate_.Call(ReceivedBuffer{message_, message_.back() == 0xF7});
        }
        return SteadyTime::max();
    }

    std::shared_ptr<JackMidiService::Engine> engine_;
    jack_ringbuffer_t* ring_ = nullptr;  // process thread -> service's thread
    CallbackGate<const ReceivedBuffer&> gate_;
    std::atomic<bool> started_{false};
    std::atomic<std::uint64_t> received_{0};
    std::atomic<std::uint64_t> skipBelow_{0};
    std::vector<std::uint8_t> message_;  // the service's thread's
    bool added_ = false;
};

}  // namespace

// When Open fails the output is destroyed on return, and its destructor closes it and removes the
// slot if it was added.
Opened<MidiOutput> OpenJackOutput(std::shared_ptr<JackMidiService::Engine> engine,
                                  const std::string& name, const std::string* connectTo,
                                  SentHandler onSent) {
    auto output = std::make_unique<JackOutput>(std::move(engine), std::move(onSent));
    if (Result<void> opened = output->Open(name, connectTo); !opened)
        return Failure{opened.Error()};
    return output;
}

Opened<MidiInput> OpenJackInput(std::shared_ptr<JackMidiService::Engine> engine,
                                const std::string& name, const std::string* connectFrom,
                                ReceiveHandler onReceive) {
    auto input = std::make_unique<JackInput>(std::move(engine), std::move(onReceive));
    if (Result<void> opened = input->Open(name, connectFrom); !opened)
        return Failure{opened.Error()};
    return input;
}

}  // namespace vx9kr::midi
