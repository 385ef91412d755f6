/*
 * TapService stands between the host and another MIDI service and logs each message that crosses
 * between them. Outputs it opens are wrapped in Output, which notes a message before passing it
 * on. Inputs get a callback that notes a buffer before the host's handler sees it. Each note
 * carries both the run clock's time and the steady clock's time and goes to the shared TapLog,
 * whose mutex serialises notes from senders and from input callbacks.
 */
#include "bench/Tap.h"

namespace vx9kr::bench {

class TapService::Output final : public midi::MidiOutput {
  public:
    Output(TapService& tap, std::unique_ptr<midi::MidiOutput> inner)
        : tap_(tap), inner_(std::move(inner)) {}
    Result<void> Send(std::span<const std::uint8_t> message) override {
        // Noted before the inner Send, so the time does not include the send itself.
        tap_.Note(tap_.clock_.Now(), true, message);
        return inner_->Send(message);
    }
    void Reset() override { inner_->Reset(); }
    void Close() override { inner_->Close(); }

  private:
    TapService& tap_;
    std::unique_ptr<midi::MidiOutput> inner_;
};

void TapLog::Note(TapEvent event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
}

std::vector<TapEvent> TapLog::Events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

TapService::TapService(std::unique_ptr<midi::MidiService> inner, Clock& clock,
                       std::shared_ptr<TapLog> log)
    : inner_(std::move(inner)), clock_(clock), log_(std::move(log)) {}

midi::Opened<midi::MidiOutput> TapService::OpenOutput(int number, midi::SentHandler onSent) {
    auto opened = inner_->OpenOutput(number, std::move(onSent));
    // Only an output that opened is wrapped; a failure passes through as the inner service gave
    // it.
    if (opened)
        *opened = std::make_unique<Output>(*this, std::move(*opened));
    return opened;
}

midi::Opened<midi::MidiInput> TapService::OpenInput(int number, midi::ReceiveHandler onReceive) {
    return inner_->OpenInput(
        number, [this, onReceive = std::move(onReceive)](const midi::ReceivedBuffer& buffer) {
            Note(clock_.Now(), false, buffer.bytes);
            onReceive(buffer);
        });
}

void TapService::Note(Clock::Duration at, bool fromHost, std::span<const std::uint8_t> bytes) {
    const auto wall = std::chrono::steady_clock::now();
    log_->Note({at, wall, fromHost, {bytes.begin(), bytes.end()}});
}

}  // namespace vx9kr::bench
