#pragma once

#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/midi/MidiService.h"

namespace vx9kr::test {

// Another service's ports, but every message sent throws std::bad_alloc, as a backend does that
// finds no memory to copy the message into: for what a front end does when an exception comes out
// of a run's worker.
class ThrowingSendService final : public midi::MidiService {
  public:
    explicit ThrowingSendService(std::unique_ptr<midi::MidiService> inner)
        : inner_(std::move(inner)) {}

    std::string Name() const override { return inner_->Name(); }
    std::vector<midi::PortInfo> Inputs() override { return inner_->Inputs(); }
    std::vector<midi::PortInfo> Outputs() override { return inner_->Outputs(); }
    midi::Opened<midi::MidiOutput> OpenOutput(int number, midi::SentHandler onSent) override {
        midi::Opened<midi::MidiOutput> opened = inner_->OpenOutput(number, std::move(onSent));
        if (opened)
            *opened = std::make_unique<ThrowingOutput>(std::move(*opened));
        return opened;
    }
    midi::Opened<midi::MidiInput> OpenInput(int number, midi::ReceiveHandler onReceive) override {
        return inner_->OpenInput(number, std::move(onReceive));
    }
    std::size_t MaxMessageSize() const override { return inner_->MaxMessageSize(); }
    Result<void> Reachable() const override { return inner_->Reachable(); }

  private:
    class ThrowingOutput final : public midi::MidiOutput {
      public:
        explicit ThrowingOutput(std::unique_ptr<midi::MidiOutput> inner)
            : inner_(std::move(inner)) {}
        Result<void> Send(std::span<const std::uint8_t>) override { throw std::bad_alloc(); }
        void Reset() override { inner_->Reset(); }
        void Close() override { inner_->Close(); }

      private:
        std::unique_ptr<midi::MidiOutput> inner_;
    };

    std::unique_ptr<midi::MidiService> inner_;
};

}  // namespace vx9kr::test
