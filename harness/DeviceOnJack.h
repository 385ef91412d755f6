#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Result.h"
#include "platform/SystemClock.h"
#include "platform/midi/jack/JackMidiService.h"
#include "sim/device/VirtualVx9kr.h"

namespace vx9kr::test {

using SteadyTime = std::chrono::steady_clock::time_point;

// The virtual VX9KR on the JACK server, as the device program offers it: the ports "VX9KR:MIDI IN"
// and "VX9KR:MIDI OUT", the device behind them switched on (or on in boot mode). It notes when
// each message from the computer arrived and tells the test as each arrives and as each answer
// goes, so that a test can strike at a chosen moment of a run.
class DeviceOnJack {
  public:
    // Called on the service's thread with the message's ordinal since switching on (0-based),
    // before the device sees the message; returning false keeps it from the device.
    using OnArrival = std::function<bool(std::size_t ordinal)>;
    // Called on the device's thread with the answer's ordinal, just before it goes to the port.
    using OnAnswer = std::function<void(std::size_t ordinal)>;

    // The device holds `state` (as from the factory unless given).
    DeviceOnJack(sim::VirtualVx9krSetup setup, sim::DevicePower power, OnArrival onArrival,
                 OnAnswer onAnswer, sim::DeviceState state = sim::FreshDeviceState());
    ~DeviceOnJack();

    // Fails while the ports are not on the server or the device did not switch on, saying why.
    const Result<void>& Ready() const { return ready_; }

    // The device's ports go away, as when its cable is pulled: the input alone, or both. Not
    // from the arrival callback.
    void CloseInput();
    void ClosePorts();

    // The device's power switch, and what it holds now.
    Result<void> SetPower(sim::DevicePower power);
    sim::DeviceState State() const;

    std::vector<SteadyTime> Arrivals() const;
    // The names of the other programs' ports on the server.
    std::vector<std::string> OtherPorts() const;

  private:
    void Answer(const std::vector<std::uint8_t>& answer);

    SystemClock clock_;
    std::unique_ptr<midi::JackMidiService> service_;
    midi::JackMidiService::VirtualPorts ports_;
    std::unique_ptr<sim::VirtualVx9kr> device_;
    OnArrival onArrival_;
    OnAnswer onAnswer_;
    Result<void> ready_;

    mutable std::mutex mutex_;  // guards what follows
    std::vector<SteadyTime> arrivals_;
    std::size_t answers_ = 0;
};

}  // namespace vx9kr::test
