#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/midi/simulator/DeviceModel.h"

namespace vx9kr::sim {

enum class CableDirection { ToDevice, ToHost };

enum class CableFault {
    Dropped,
    DelayedPastLimit,    // arrives after the host has given up waiting for it
    DelayedWithinLimit,  // arrives late, yet before the host gives up
    Duplicated,
    CutShort,
    Damaged,  // one data byte changed into another data byte
};

// What the cable did to one message.
struct CableEvent {
    CableDirection direction = CableDirection::ToDevice;
    std::size_t message = 0;  // ordinal among the messages in its direction, from 0
    // Bytes 5 and 6, the request or reply code of both CPUs' frames; 0 for a shorter message.
    std::uint16_t code = 0;
    CableFault fault = CableFault::Dropped;
    std::size_t at = 0;  // CutShort: the bytes that still went; Damaged: the byte's offset
    std::uint8_t was = 0, now = 0;  // Damaged: the byte before and after
    // The message as it came to the cable, so that what the fault did to it can be worked out.
    std::vector<std::uint8_t> bytes;
};

// One line for a failure's report, such as "to device #12 (0103): byte 9 damaged, 31 -> 4F".
std::string Describe(const CableEvent& event);

struct ChaosSetup {
    std::uint64_t seed = 0;
    // The chance, for each message in either direction, that the cable does something to it.
    double rate = 0.02;
    // How long the host waits for a reply: a delayed message misses it or just makes it.
    Clock::Duration replyLimit = std::chrono::seconds(5);
    // Each event as it happens, on the thread of the device's side of the service.
    std::function<void(const CableEvent&)> onEvent;
};

// A MIDI cable with faults, between the host and a simulated device: each message that crosses
// it, in either direction, may be lost, delayed, doubled, cut short or damaged, by draws from a
// generator seeded with the setup's seed. The device's side of the simulator service calls in on
// one thread, one message after the other, and every draw is made there in the order of the
// messages, so a seed plays the same faults whatever the threads' timing.
//
// A message to the device that is delayed reaches it at once; what the device sends in answer
// is held back instead, which is all the host can see of a late request.
class ChaoticCable final : public midi::DeviceModel {
  public:
    static constexpr std::size_t kLogLimit = 100;

    ChaoticCable(std::shared_ptr<midi::DeviceModel> device, ChaosSetup setup);

    void Receive(std::span<const std::uint8_t> message, midi::DeviceWire& wire) override;

    // The first kLogLimit events; a failing seed's story is told by its first few.
    std::vector<CableEvent> Log() const;
    std::size_t EventCount() const;

  private:
    class FaultyWire;
    struct Decision {
        bool faulty = false;
        CableEvent event;
    };

    Decision Decide(CableDirection direction, std::span<const std::uint8_t> message);
    std::uint64_t Below(std::uint64_t bound);  // with mutex_ held
    Clock::Duration DelayOf(CableFault fault) const;

    const std::shared_ptr<midi::DeviceModel> device_;
    const ChaosSetup setup_;

    mutable std::mutex mutex_;  // guards what follows
    std::mt19937_64 random_;
    std::size_t toDevice_ = 0;
    std::size_t toHost_ = 0;
    std::size_t events_ = 0;
    std::vector<CableEvent> log_;
};

}  // namespace vx9kr::sim
