#pragma once

#include <memory>
#include <string>

#include "platform/TraceFile.h"
#include "platform/midi/MidiService.h"

namespace vx9kr::midi {

// An output whose messages go into the trace, as "out", before the port takes them; a refused
// message and one that went out otherwise than whole are noted after it.
std::unique_ptr<MidiOutput> TracedOutput(std::unique_ptr<MidiOutput> output,
                                         std::shared_ptr<TraceFile> trace, std::string port);

// A handler that puts each message into the trace, as "in" ("in-cut" when it arrived cut short),
// and then hands it on.
ReceiveHandler TracedReceiver(ReceiveHandler onReceive, std::shared_ptr<TraceFile> trace,
                              std::string port);

// A MIDI service in front of another that traces every port it opens: the service's name when it
// is made, each port's name as it opens or fails to, and every message through it.
class TracingService final : public MidiService {
  public:
    TracingService(std::unique_ptr<MidiService> inner, std::shared_ptr<TraceFile> trace);

    std::string Name() const override { return inner_->Name(); }
    std::vector<PortInfo> Inputs() override { return inner_->Inputs(); }
    std::vector<PortInfo> Outputs() override { return inner_->Outputs(); }
    Opened<MidiOutput> OpenOutput(int number, SentHandler onSent) override;
    Opened<MidiInput> OpenInput(int number, ReceiveHandler onReceive) override;
    std::size_t MaxMessageSize() const override { return inner_->MaxMessageSize(); }
    Result<void> Reachable() const override { return inner_->Reachable(); }

  private:
    std::unique_ptr<MidiService> inner_;
    std::shared_ptr<TraceFile> trace_;
};

}  // namespace vx9kr::midi
