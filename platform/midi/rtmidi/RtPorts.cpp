/*
 * Opens RtMidi ports, either one found by its listed name or a virtual port under the program's
 * own client name, and turns RtMidi's exceptions and reported errors into Failure results. Input
 * runs on RtMidi's thread. Each piece goes into a SysExAssembly, and what comes out whole or cut
 * short reaches the handler through a CallbackGate while the port is started. Output copies each
 * message into a numbered queue that a thread of the port's own drains in order, reporting each
 * outcome to the handler. Reset and Close cancel by number everything queued so far.
 */
#include "platform/midi/rtmidi/RtPorts.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "platform/midi/CallbackGate.h"
#include "platform/midi/PortName.h"
#include "platform/midi/rtmidi/PortListing.h"
#include "platform/midi/rtmidi/QuietRtMidi.h"
#include "platform/midi/rtmidi/RtMidiService.h"
#include "platform/midi/rtmidi/SysExAssembly.h"

namespace vx9kr::midi {
namespace {

class RtInput final : public MidiInput {
  public:
    explicit RtInput(ReceiveHandler handler)
        : gate_(std::move(handler)), assembly_(RtMidiService::kMaxMessageSize) {}
    ~RtInput() override { Close(); }

    // The listed name is looked up in this object's own port list, so the index matches what it
    // opens. port_ is set only once the port is open; on failure the local port goes and port_
    // stays empty, which Close relies on.
    Result<void> Open(RtMidi::Api api, const std::string& client, const std::string& listed,
                      const VirtualPort* virtualPort) {
        auto port = MakeQuietly<RtMidiIn>(api, virtualPort ? virtualPort->client : client);
        port->setErrorCallback(&ErrorSink::Record, &sink_);
        // In RtMidi's argument order: SysEx is kept, and timing clock and active sensing are
        // dropped.
        port->ignoreTypes(false, true, true);
        const std::optional<unsigned> index =
            virtualPort ? std::nullopt : IndexOfListed(ListedNames(*port), listed);
        if (!virtualPort && !index)
            return Failure{"There is no MIDI input '" + StablePortName(listed) + "' any more."};
        // Set before the port opens, so the first message that arrives already reaches OnMessage.
        port->setCallback(&RtInput::OnMessage, this);
        if (virtualPort) {
            port->openVirtualPort(virtualPort->port);
            if (std::string why = sink_.Take(); !why.empty())
                return Failure{why};
        } else {
            port->openPort(*index, "in");
            if (!port->isPortOpen())
                return Failure{"The MIDI input could not be opened: " + sink_.Take()};
        }
        port_ = std::move(port);
        return {};
    }

    void Start() override { started_ = true; }
    void Stop() override { started_ = false; }
    // RtMidi hands each message to the callback as it arrives; nothing is held back here.
    void Reset() override {}

    // The destructor calls this again after an explicit Close; the port part is skipped once port_
    // is empty.
    void Close() override {
        started_ = false;
        gate_.Close();
        if (!port_)
            return;
        // The callback stays set: clearing it races with RtMidi's thread, which may be between
        // its check and its call; the gate above already keeps late calls out.
        try {
            port_->closePort();
        } catch (const RtMidiError&) {
            // The port goes away with the object below whatever RtMidi says.
        }
        port_.reset();
    }

  private:
    // RtMidi calls this on its own thread, one piece after another.
    static void OnMessage(double, std::vector<unsigned char>* message, void* self) {
        auto* input = static_cast<RtInput*>(self);
        if (message == nullptr)
            return;
        // Pieces are joined even while stopped, so that a start in the middle of a message does
        // not take its tail for a message; only what is whole by then is dropped.
        input->assembly_.Add(*message, [input](const ReceivedBuffer& buffer) {
            // started_ is atomic because Start and Stop run on the host's thread while this runs
            // on RtMidi's.
            if (input->started_)
                input->gate_.Call(buffer);
        });
    }

    std::unique_ptr<RtMidiIn> port_;
    ErrorSink sink_;
    std::atomic<bool> started_{false};
    CallbackGate<const ReceivedBuffer&> gate_;
    SysExAssembly assembly_;
};

// RtMidi sends on the caller's thread; a thread of ours sends instead, so that the host's call
// returns at once and the notice that a message went out comes from the service's side.
class RtOutput final : public MidiOutput {
  public:
    RtOutput(std::unique_ptr<RtMidiOut> port, std::unique_ptr<ErrorSink> sink, SentHandler handler)
        : port_(std::move(port)), sink_(std::move(sink)), handler_(std::move(handler)) {
        sender_ = std::thread([this] { SendQueued(); });
    }
    ~RtOutput() override { Close(); }

    // The checks run before the lock, and the message is copied, so the caller's buffer may go
    // once this returns.
    Result<void> Send(std::span<const std::uint8_t> message) override {
        if (message.empty())
            return Failure{"The message is empty."};
        if (message.size() > RtMidiService::kMaxMessageSize) {
            return Failure{"The message of " + std::to_string(message.size()) +
                           " bytes is longer than the MIDI service carries (" +
                           std::to_string(RtMidiService::kMaxMessageSize) + " bytes)."};
        }
        std::lock_guard lock(mutex_);
        if (closing_)
            return Failure{"The output port is closed."};
        // Each message takes the next number. Reset and Close cancel by number rather than
        // emptying the queue, so each queued message still gets exactly one handler call.
        queue_.push_back({nextSend_++, {message.begin(), message.end()}});
        changed_.notify_all();
        return {};
    }

    // Example: after sends 0 to 2, nextSend_ is 3, so cancelledBelow_ becomes 3 and those still
    // queued are reported Cancelled. A message the thread has already taken still goes out.
    void Reset() override {
        std::lock_guard lock(mutex_);
        cancelledBelow_ = nextSend_;
    }

    // closing_ makes later Sends fail and a second Close return at once. The join waits until the
    // thread has reported every queued message as Cancelled; only then is the port closed, since
    // SendNow uses it.
    void Close() override {
        {
            std::lock_guard lock(mutex_);
            if (closing_)
                return;
            cancelledBelow_ = nextSend_;
            closing_ = true;
            changed_.notify_all();
        }
        sender_.join();
        try {
            port_->closePort();
        } catch (const RtMidiError&) {
            // Closed all the same when the object goes.
        }
        port_.reset();
    }

  private:
    struct Pending {
        std::uint64_t number = 0;
        std::vector<unsigned char> bytes;
    };

    void SendQueued() {
        std::unique_lock lock(mutex_);
        for (;;) {
            // The thread returns only once closing_ is set and the queue is empty, so nothing
            // queued is left without an outcome.
            changed_.wait(lock, [this] { return closing_ || !queue_.empty(); });
            if (queue_.empty())
                return;
            Pending next = std::move(queue_.front());
            queue_.pop_front();
            const bool cancelled = next.number < cancelledBelow_;
            // The lock is released while sending and calling the handler, so Send and Reset are
            // not held up, and the handler may call them without deadlock.
            lock.unlock();
            handler_(cancelled ? SendOutcome::Cancelled : SendNow(next.bytes));
            lock.lock();
        }
    }

    SendOutcome SendNow(const std::vector<unsigned char>& bytes) {
        // Drops any earlier error text, so only what this send records counts.
        sink_->Take();
        try {
            port_->sendMessage(bytes.data(), bytes.size());
        } catch (const RtMidiError&) {
            return SendOutcome::Failed;
        }
        // RtMidi may report an error through the error callback rather than by throwing; both
        // count as Failed.
        return sink_->Take().empty() ? SendOutcome::Sent : SendOutcome::Failed;
    }

    std::unique_ptr<RtMidiOut> port_;
    std::unique_ptr<ErrorSink> sink_;
    SentHandler handler_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Pending> queue_;
    std::uint64_t nextSend_ = 0;
    std::uint64_t cancelledBelow_ = 0;
    bool closing_ = false;
    std::thread sender_;
};

}  // namespace

// An RtMidiError thrown while creating or opening becomes a Failure. The RtInput is then
// destroyed, and its Close skips the unopened port.
Opened<MidiInput> OpenRtInput(RtMidi::Api api, const std::string& client, const std::string& listed,
                              const VirtualPort* virtualPort, ReceiveHandler handler) {
    try {
        auto input = std::make_unique<RtInput>(std::move(handler));
        if (Result<void> opened = input->Open(api, client, listed, virtualPort); !opened)
            return Failure{opened.Error()};
        return input;
    } catch (const RtMidiError& error) {
        return Failure{error.getMessage()};
    }
}

Opened<MidiOutput> OpenRtOutput(RtMidi::Api api, const std::string& client,
                                const std::string& listed, const VirtualPort* virtualPort,
                                SentHandler handler) {
    try {
        auto port = MakeQuietly<RtMidiOut>(api, virtualPort ? virtualPort->client : client);
        // The sink lives on the heap, so the address handed to RtMidi stays the same when the sink
        // moves into RtOutput.
        auto sink = std::make_unique<ErrorSink>();
        port->setErrorCallback(&ErrorSink::Record, sink.get());
        if (virtualPort) {
            port->openVirtualPort(virtualPort->port);
            if (const std::string why = sink->Take(); !why.empty())
                return Failure{why};
        } else {
            const std::optional<unsigned> index = IndexOfListed(ListedNames(*port), listed);
            if (!index) {
                return Failure{"There is no MIDI output '" + StablePortName(listed) +
                               "' any more."};
            }
            port->openPort(*index, "out");
            if (!port->isPortOpen()) {
                return Failure{"The MIDI output could not be opened: " + sink->Take()};
            }
        }
        return std::make_unique<RtOutput>(std::move(port), std::move(sink), std::move(handler));
    } catch (const RtMidiError& error) {
        return Failure{error.getMessage()};
    }
}

}  // namespace vx9kr::midi
