#include <gtest/gtest.h>

#include <mutex>

#include "harness/TempFolder.h"
#include "platform/VirtualClock.h"
#include "sim/device/VirtualVx9kr.h"
#include "tests/sim/LcdHost.h"
#include "tests/sim/MainCpuHost.h"

namespace {

using namespace std::chrono_literals;
using vx9kr::sim::Bytes;
using vx9kr::sim::DevicePower;
using vx9kr::sim::LedLight;

// The device with what it answers kept, in virtual time: its cable takes no time, its LEDs run
// at a hundredth of the guide's times.
class VirtualVx9krTest : public testing::Test {
  protected:
    void Make(vx9kr::sim::DeviceState state = vx9kr::sim::FreshDeviceState()) {
        vx9kr::sim::VirtualVx9krSetup setup;
        setup.stateFolder = folder.Path();
        setup.speed = vx9kr::midi::WireSpeed::Instant();
        setup.ledTimeScale = 0.01;
        device = std::make_unique<vx9kr::sim::VirtualVx9kr>(
            clock, setup, std::move(state), [this](std::vector<std::uint8_t> reply) {
                std::lock_guard lock(mutex);
                replies.push_back(std::move(reply));
            });
    }
    void Power(DevicePower power) {
        const vx9kr::Result<void> switched = device->SetPower(power);
        ASSERT_TRUE(switched) << switched.Error();
    }
    // Sends `request` and gives the device time to answer.
    std::vector<Bytes> Ask(const Bytes& request) {
        {
            std::lock_guard lock(mutex);
            replies.clear();
        }
        device->FromHost(request);
        clock.SleepMs(100);
        std::lock_guard lock(mutex);
        return replies;
    }
    std::optional<vx9kr::sim::DeviceState> Kept() {
        vx9kr::Result<std::optional<vx9kr::sim::DeviceState>> kept =
            vx9kr::sim::LoadDeviceState(folder.Path());
        EXPECT_TRUE(kept) << kept.Error();
        return kept ? std::move(*kept) : std::nullopt;
    }

    vx9kr::VirtualClock clock;
    vx9kr::test::TempFolder folder;
    std::mutex mutex;
    std::vector<Bytes> replies;
    std::unique_ptr<vx9kr::sim::VirtualVx9kr> device;
};

TEST_F(VirtualVx9krTest, EachPowerStateHasItsCpuAnswer) {
    namespace host = vx9kr::sim::test;
    const Bytes version = host::Request(vx9kr::sim::kLcdVersion);
    const Bytes selectDevice = host::SelectDevice(0x12);
    Make();
    EXPECT_TRUE(Ask(version).empty());

    Power(DevicePower::On);
    EXPECT_EQ(Ask(version),
              std::vector<Bytes>{host::Reply(vx9kr::sim::kLcdVersion, host::Text("1.50"))});

    // The boot loader selects itself; the LCD CPU is not there to say its version.
    Power(DevicePower::Boot);
    EXPECT_EQ(Ask(selectDevice), std::vector<Bytes>{host::Final(0x01, 0x41, 0x01)});
    EXPECT_NE(Ask(version),
              std::vector<Bytes>{host::Reply(vx9kr::sim::kLcdVersion, host::Text("1.50"))});

    Power(DevicePower::Off);
    EXPECT_TRUE(Ask(selectDevice).empty());
    EXPECT_EQ(device->Lights(), (vx9kr::sim::PanelLights{LedLight::Dark, LedLight::Dark,
                                                         LedLight::Dark, LedLight::Dark}));
}

TEST_F(VirtualVx9krTest, WhatItHoldsIsKeptWhenItIsSwitchedOff) {
    Make();
    Power(DevicePower::Boot);
    // Load two bytes into the Main CPU's memory at 0x100: range, then data.
    namespace cpu = vx9kr::sim::test;
    ASSERT_EQ(Ask(cpu::SelectDevice(0x12)).size(), 1u);
    const auto loaded = Ask(cpu::LoadData(0x100, {0xAB, 0xCD}));
    ASSERT_EQ(loaded.size(), 1u);
    Power(DevicePower::Off);

    const auto kept = Kept();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->mainMemory[0x100], 0xAB);
    EXPECT_EQ(kept->mainMemory[0x101], 0xCD);
    EXPECT_EQ(kept->lcdFiles, vx9kr::sim::FreshDeviceState().lcdFiles);

    // Switched on again, it still holds them.
    Make(*kept);
    Power(DevicePower::Boot);
    EXPECT_EQ(device->State().mainMemory[0x101], 0xCD);
}

TEST_F(VirtualVx9krTest, ANewAdFirmwareIsWrittenAtTheNextStartOnceItsTimeIsOver) {
    vx9kr::sim::DeviceState state = vx9kr::sim::FreshDeviceState();
    state.lcdFiles.erase("hq200150.pgm");
    state.lcdFiles["hq200200.pgm"] = Bytes(64, 0x42);
    Make(state);
    Power(DevicePower::On);
    clock.SleepMs(300);  // past the start-up's 0.2 s
    EXPECT_EQ(device->Lights(), (vx9kr::sim::PanelLights{LedLight::Lit, LedLight::Flashing,
                                                         LedLight::Flashing, LedLight::Flashing}));
    // Switched off before its time is over, the writing starts again at the next start.
    Power(DevicePower::Off);
    EXPECT_NE(Kept()->installedAd, Bytes(64, 0x42));
    Power(DevicePower::On);
    clock.SleepMs(3300);
    EXPECT_EQ(device->Lights()[1], LedLight::Lit);
    Power(DevicePower::Off);
    EXPECT_EQ(Kept()->installedAd, Bytes(64, 0x42));

    Power(DevicePower::On);
    clock.SleepMs(205);
    EXPECT_EQ(device->Lights()[0], LedLight::Lit);
    EXPECT_EQ(device->Lights()[3], LedLight::Dark);
}

TEST_F(VirtualVx9krTest, TrafficFlickersItsLeds) {
    Make();
    Power(DevicePower::On);
    clock.SleepMs(1000);  // in the normal state, all dark
    device->FromHost(vx9kr::sim::test::Request(vx9kr::sim::kLcdVersion));
    clock.SleepMs(1);
    const auto lights = device->Lights();
    EXPECT_EQ(lights[1], LedLight::Lit);  // IN [RX]: it arrived
    EXPECT_EQ(lights[2], LedLight::Lit);  // OUT [TX]: the answer went
    EXPECT_EQ(lights[0], LedLight::Dark);
    clock.SleepMs(100);
    EXPECT_EQ(device->Lights()[1], LedLight::Dark);
}

}  // namespace
