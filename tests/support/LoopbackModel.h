#pragma once

#include "platform/midi/simulator/DeviceModel.h"

namespace vx9kr::test {

// Sends every message straight back: the simplest device, for proving a link or the simulator
// service itself.
class LoopbackModel final : public midi::DeviceModel {
  public:
    void Receive(std::span<const std::uint8_t> message, midi::DeviceWire& wire) override {
        wire.Send({message.begin(), message.end()});
    }
};

}  // namespace vx9kr::test
