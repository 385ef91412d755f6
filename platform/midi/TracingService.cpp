/*
 * Wraps a MIDI service, its ports and their handlers so that every open, close, message and failed
 * send is written to a shared trace file as it passes. TracingService looks up a port's name,
 * opens the inner port with a traced handler, notes the outcome, and wraps the opened port in
 * Output or Input, which share the trace and note their own closing.
 */
#include "platform/midi/TracingService.h"

#include <atomic>

namespace vx9kr::midi {
namespace {

std::string Quoted(const std::string& port) {
    return "\"" + port + "\"";
}

std::string NameOf(const std::vector<PortInfo>& ports, int number) {
    for (const PortInfo& port : ports) {
        if (port.number == number)
            return port.name;
    }
    // A number not in the list is written as "#3" for number 3.
    return "#" + std::to_string(number);
}

// Closing is noted once, when the port's owner closes it.
class Output final : public MidiOutput {
  public:
    Output(std::unique_ptr<MidiOutput> inner, std::shared_ptr<TraceFile> trace, std::string port)
        : inner_(std::move(inner)), trace_(std::move(trace)), head_("out " + Quoted(port)) {}
    // Closing on destruction notes a port that its owner never closed; closed_ keeps a port that
    // was already closed by hand from being noted twice.
    ~Output() override { Close(); }

    Result<void> Send(std::span<const std::uint8_t> message) override {
        // The message is traced before the inner port takes it, so a refused one still appears,
        // followed by its refusal.
        trace_->Message(head_, message);
        Result<void> sent = inner_->Send(message);
        if (!sent)
            trace_->Note(head_ + " refused: " + sent.Error());
        return sent;
    }
    void Reset() override { inner_->Reset(); }
    void Close() override {
        // The inner port is closed on every call; only the note is written once.
        inner_->Close();
        if (!closed_.exchange(true))
            trace_->Note(head_ + " closed");
    }

  private:
    std::unique_ptr<MidiOutput> inner_;
    std::shared_ptr<TraceFile> trace_;
    const std::string head_;
    std::atomic<bool> closed_{false};
};

class Input final : public MidiInput {
  public:
    Input(std::unique_ptr<MidiInput> inner, std::shared_ptr<TraceFile> trace, std::string port)
        : inner_(std::move(inner)), trace_(std::move(trace)), head_("in " + Quoted(port)) {}
    ~Input() override { Close(); }

    void Start() override { inner_->Start(); }
    void Stop() override { inner_->Stop(); }
    void Reset() override { inner_->Reset(); }
    void Close() override {
        inner_->Close();
        if (!closed_.exchange(true))
            trace_->Note(head_ + " closed");
    }

  private:
    std::unique_ptr<MidiInput> inner_;
    std::shared_ptr<TraceFile> trace_;
    const std::string head_;
    std::atomic<bool> closed_{false};
};

SentHandler TracedSentHandler(SentHandler onSent, std::shared_ptr<TraceFile> trace,
                              const std::string& port) {
    return [onSent = std::move(onSent), trace = std::move(trace),
            head = "out " + Quoted(port)](SendOutcome outcome) {
        // Only cancelled and failed sends are noted; any other outcome reaches onSent with nothing
        // written.
        if (outcome == SendOutcome::Cancelled)
            trace->Note(head + " cancelled");
        else if (outcome == SendOutcome::Failed)
            trace->Note(head + " failed");
        onSent(outcome);
    };
}

}  // namespace

std::unique_ptr<MidiOutput> TracedOutput(std::unique_ptr<MidiOutput> output,
                                         std::shared_ptr<TraceFile> trace, std::string port) {
    return std::make_unique<Output>(std::move(output), std::move(trace), std::move(port));
}

ReceiveHandler TracedReceiver(ReceiveHandler onReceive, std::shared_ptr<TraceFile> trace,
                              std::string port) {
    return
        [onReceive = std::move(onReceive), trace = std::move(trace), whole = "in " + Quoted(port),
         cut = "in-cut " + Quoted(port)](const ReceivedBuffer& buffer) {
            // A buffer that is not marked complete goes into the trace as "in-cut".
            trace->Message(buffer.complete ? whole : cut, buffer.bytes);
            onReceive(buffer);
        };
}

TracingService::TracingService(std::unique_ptr<MidiService> inner, std::shared_ptr<TraceFile> trace)
    : inner_(std::move(inner)), trace_(std::move(trace)) {
    trace_->Note("service " + inner_->Name());
}

Opened<MidiOutput> TracingService::OpenOutput(int number, SentHandler onSent) {
    // The name is looked up before opening, from a fresh list of outputs, and is used in every
    // note for this port.
    const std::string port = NameOf(inner_->Outputs(), number);
    Opened<MidiOutput> opened =
        inner_->OpenOutput(number, TracedSentHandler(std::move(onSent), trace_, port));
    // A failed open is noted and returned as it is, not wrapped.
    if (!opened) {
        trace_->Note("out " + Quoted(port) + " cannot be opened: " + opened.Error());
        return opened;
    }
    trace_->Note("out " + Quoted(port) + " opened");
    // The opened port goes back inside Output, so its sends and its closing are traced too.
    return TracedOutput(std::move(*opened), trace_, port);
}

Opened<MidiInput> TracingService::OpenInput(int number, ReceiveHandler onReceive) {
    const std::string port = NameOf(inner_->Inputs(), number);
    Opened<MidiInput> opened =
        inner_->OpenInput(number, TracedReceiver(std::move(onReceive), trace_, port));
    if (!opened) {
        trace_->Note("in " + Quoted(port) + " cannot be opened: " + opened.Error());
        return opened;
    }
    trace_->Note("in " + Quoted(port) + " opened");
    return std::make_unique<Input>(std::move(*opened), trace_, port);
}

}  // namespace vx9kr::midi
