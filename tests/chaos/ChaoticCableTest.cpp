// The chaotic cable on its own: what it does to messages in each direction, and that a seed
// replays the same faults.

#include <gtest/gtest.h>

#include <set>

#include "sim/chaos/ChaoticCable.h"

namespace {

using namespace std::chrono_literals;
using vx9kr::sim::CableDirection;
using vx9kr::sim::CableEvent;
using vx9kr::sim::CableFault;
using vx9kr::sim::ChaosSetup;
using vx9kr::sim::ChaoticCable;
using Bytes = std::vector<std::uint8_t>;

// What crossed to the host, with the delay it started after (0 at once) and whether it was whole.
struct Crossed {
    Bytes bytes;
    vx9kr::Clock::Duration delay{0};
    bool complete = true;
    friend bool operator==(const Crossed&, const Crossed&) = default;
};

class KeptWire final : public vx9kr::midi::DeviceWire {
  public:
    void Send(Bytes message) override { crossed.push_back({std::move(message)}); }
    void SendIncomplete(Bytes bytes) override { crossed.push_back({std::move(bytes), {}, false}); }
    void SendLater(vx9kr::Clock::Duration delay, Bytes message) override {
        crossed.push_back({std::move(message), delay});
    }
    std::vector<Crossed> crossed;
};

// Keeps what reached it and answers each message with itself, a reply per request.
class EchoDevice final : public vx9kr::midi::DeviceModel {
  public:
    void Receive(std::span<const std::uint8_t> message, vx9kr::midi::DeviceWire& wire) override {
        received.emplace_back(message.begin(), message.end());
        wire.Send({message.begin(), message.end()});
    }
    std::vector<Bytes> received;
};

Bytes Request(std::uint8_t n) {
    return {0xF0, 0x43, 0x50, 0x03, 0x00, 0x01, n, 0x30, 0x31, 0x32, 0xF7};
}

struct Exchanged {
    std::vector<Bytes> received;
    std::vector<Crossed> crossed;
    std::vector<CableEvent> log;
};

Exchanged Exchange(const ChaosSetup& setup, int messages) {
    const auto device = std::make_shared<EchoDevice>();
    ChaoticCable cable(device, setup);
    KeptWire wire;
    for (int i = 0; i < messages; ++i)
        cable.Receive(Request(static_cast<std::uint8_t>(i)), wire);
    return {device->received, wire.crossed, cable.Log()};
}

ChaosSetup Seeded(std::uint64_t seed, double rate) {
    ChaosSetup setup;
    setup.seed = seed;
    setup.rate = rate;
    setup.replyLimit = 10s;
    return setup;
}

TEST(ChaoticCableTest, AtRateZeroEveryMessageCrossesAsItWas) {
    const Exchanged exchanged = Exchange(Seeded(7, 0.0), 50);
    ASSERT_EQ(exchanged.received.size(), 50u);
    ASSERT_EQ(exchanged.crossed.size(), 50u);
    for (std::uint8_t i = 0; i < 50; ++i) {
        EXPECT_EQ(exchanged.received[i], Request(i));
        EXPECT_EQ(exchanged.crossed[i], Crossed{Request(i)});
    }
    EXPECT_TRUE(exchanged.log.empty());
}

TEST(ChaoticCableTest, ASeedPlaysTheSameFaultsAndAnotherSeedOthers) {
    const Exchanged first = Exchange(Seeded(42, 0.3), 200);
    const Exchanged again = Exchange(Seeded(42, 0.3), 200);
    const Exchanged other = Exchange(Seeded(43, 0.3), 200);
    EXPECT_EQ(first.received, again.received);
    EXPECT_EQ(first.crossed, again.crossed);
    ASSERT_EQ(first.log.size(), again.log.size());
    for (std::size_t i = 0; i < first.log.size(); ++i)
        EXPECT_EQ(Describe(first.log[i]), Describe(again.log[i]));
    EXPECT_NE(first.crossed, other.crossed);
}

TEST(ChaoticCableTest, EveryKindOfFaultHappensInBothDirections) {
    const Exchanged exchanged = Exchange(Seeded(3, 0.5), 400);
    std::set<std::pair<CableDirection, CableFault>> seen;
    for (const CableEvent& event : exchanged.log)
        seen.insert({event.direction, event.fault});
    EXPECT_EQ(seen.size(), 12u);
}

// With a limit of 10 s: 12.5 s past it, 8 s within it.
vx9kr::Clock::Duration DelayOf(CableFault fault) {
    if (fault == CableFault::DelayedPastLimit)
        return 12500ms;
    return fault == CableFault::DelayedWithinLimit ? 8000ms : 0ms;
}

// Each fault as the log tells it, against what crossed: a damaged byte stays a data byte of the
// frame, a cut message keeps a beginning of its bytes, delays fall either side of the limit.
TEST(ChaoticCableTest, WhatTheLogTellsIsWhatCrossed) {
    const auto device = std::make_shared<EchoDevice>();
    ChaoticCable cable(device, Seeded(11, 1.0));
    // Within the log's limit: every message meets a fault, each request and each echo.
    for (std::uint8_t i = 0; i < 30; ++i) {
        KeptWire wire;
        const std::size_t before = device->received.size();
        const std::size_t logged = cable.Log().size();
        cable.Receive(Request(i), wire);
        const std::vector<CableEvent> log = cable.Log();
        ASSERT_GT(log.size(), logged);
        const CableEvent toDevice = log[logged];
        ASSERT_EQ(toDevice.direction, CableDirection::ToDevice);
        const std::size_t arrived = device->received.size() - before;
        EXPECT_EQ(arrived, toDevice.fault == CableFault::Dropped      ? 0u
                           : toDevice.fault == CableFault::Duplicated ? 2u
                                                                      : 1u);
        if (toDevice.fault == CableFault::Damaged) {
            const Bytes& got = device->received.back();
            EXPECT_LT(got[toDevice.at], 0x80);
            EXPECT_NE(got[toDevice.at], Request(i)[toDevice.at]);
            EXPECT_EQ(got.front(), 0xF0);
            EXPECT_EQ(got.back(), 0xF7);
        }
        if (toDevice.fault == CableFault::CutShort) {
            const Bytes& got = device->received.back();
            EXPECT_EQ(got.size(), toDevice.at);
            EXPECT_TRUE(std::equal(got.begin(), got.end(), Request(i).begin()));
        }
        // One echo, with its own fault: it starts after both delays.
        if (arrived == 1) {
            const CableEvent echo = log.back();
            ASSERT_EQ(echo.direction, CableDirection::ToHost);
            const auto delay = DelayOf(toDevice.fault) + DelayOf(echo.fault);
            for (const Crossed& crossed : wire.crossed) {
                if (crossed.complete) {
                    EXPECT_EQ(crossed.delay, delay) << Describe(toDevice) << ", " << Describe(echo);
                }
            }
        }
    }
}

}  // namespace
