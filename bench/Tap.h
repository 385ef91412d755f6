#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/Clock.h"
#include "platform/midi/MidiService.h"

namespace vx9kr::bench {

// One message at the host's edge of a MIDI service: handed over to it by the host, or handed by
// it to the host, and when, on the run's clock.
struct TapEvent {
    Clock::Duration at;
    std::chrono::steady_clock::time_point wall;
    bool fromHost;
    std::vector<std::uint8_t> bytes;
};

// What a TapService noted; it outlives the service, which the run owns.
class TapLog {
  public:
    void Note(TapEvent event);
    std::vector<TapEvent> Events() const;

  private:
    mutable std::mutex mutex_;  // guards events_
    std::vector<TapEvent> events_;
};

// A MIDI service in front of another that notes every message crossing the host's edge, taking
// the time before anything else is done with it.
class TapService final : public midi::MidiService {
  public:
    TapService(std::unique_ptr<midi::MidiService> inner, Clock& clock, std::shared_ptr<TapLog> log);

    std::string Name() const override { return inner_->Name(); }
    std::vector<midi::PortInfo> Inputs() override { return inner_->Inputs(); }
    std::vector<midi::PortInfo> Outputs() override { return inner_->Outputs(); }
    midi::Opened<midi::MidiOutput> OpenOutput(int number, midi::SentHandler onSent) override;
    midi::Opened<midi::MidiInput> OpenInput(int number, midi::ReceiveHandler onReceive) override;
    std::size_t MaxMessageSize() const override { return inner_->MaxMessageSize(); }
    Result<void> Reachable() const override { return inner_->Reachable(); }

  private:
    class Output;
    void Note(Clock::Duration at, bool fromHost, std::span<const std::uint8_t> bytes);

    std::unique_ptr<midi::MidiService> inner_;
    Clock& clock_;
    std::shared_ptr<TapLog> log_;
};

}  // namespace vx9kr::bench
