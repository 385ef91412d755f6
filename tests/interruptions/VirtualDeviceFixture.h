#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <string>

#include "coreflash/engine/LoadSequence.h"
#include "coreflash/engine/MainCpuLink.h"
#include "harness/TempFolder.h"
#include "panelflash/engine/LcdCommands.h"
#include "panelflash/engine/LcdMidiLink.h"
#include "panelflash/engine/LcdRunBracket.h"
#include "panelflash/engine/LcdUpdater.h"
#include "platform/Paths.h"
#include "platform/VirtualClock.h"
#include "platform/midi/simulator/SimulatorService.h"
#include "sim/demo/DemoFirmware.h"
#include "sim/device/VirtualVx9kr.h"
#include "tests/coreflash/RecordingLoadReporter.h"
#include "tests/panelflash/RecordingReport.h"
#include "tests/support/KitFirmware.h"

// The whole virtual VX9KR (both CPUs, its power and what it keeps) behind an in-process cable
// that a test can cut, with the engines on the host's side and the kit's demonstration firmware,
// all in virtual time.
namespace vx9kr::test {

using vx9kr::sim::Bytes;
using vx9kr::sim::DevicePower;

// How the update is cut off. From the device's side a killed loader and ports that vanish are
// the same: nothing more arrives and it is left as it was, switched on; switching it off takes
// away whatever it had under way.
enum class Cut { CableGone, SwitchedOff };

// The request (its two command bytes) whose n-th sending (0-based) is the last that reaches the
// device before the update is cut off.
struct Phase {
    const char* name;
    std::uint8_t high, low;
    int occurrence;
};

// The device behind a cable that the test can cut, or use to switch the device off, right after
// a chosen request has gone across.
class CuttableCable final : public vx9kr::midi::DeviceModel {
  public:
    explicit CuttableCable(vx9kr::sim::VirtualVx9kr& device) : device_(device) {}

    void Arm(Phase phase, Cut cut) {
        std::lock_guard lock(mutex_);
        phase_ = phase;
        cut_ = cut;
        seen_ = 0;
        reached_ = false;
    }
    void Mend() {
        std::lock_guard lock(mutex_);
        phase_.reset();
        cable_ = true;
    }
    bool Reached() {
        std::lock_guard lock(mutex_);
        return reached_;
    }
    bool Carries() {
        std::lock_guard lock(mutex_);
        return cable_;
    }

    void Receive(std::span<const std::uint8_t> message, vx9kr::midi::DeviceWire&) override {
        std::optional<Cut> cutNow;
        {
            std::lock_guard lock(mutex_);
            if (!cable_)
                return;
            if (phase_ && message.size() > LCD_CMD_LOW_OFFSET &&
                message[LCD_CMD_HIGH_OFFSET] == phase_->high &&
                message[LCD_CMD_LOW_OFFSET] == phase_->low && seen_++ == phase_->occurrence) {
                reached_ = true;
                cutNow = cut_;
                cable_ = false;
            }
        }
        device_.FromHost(message);
        if (cutNow == Cut::SwitchedOff)
            device_.SetPower(DevicePower::Off);
    }

  private:
    vx9kr::sim::VirtualVx9kr& device_;
    std::mutex mutex_;
    std::optional<Phase> phase_;
    Cut cut_ = Cut::CableGone;
    int seen_ = 0;
    bool reached_ = false;
    bool cable_ = true;
};

class VirtualDeviceFixture : public testing::Test {
  protected:
    void SetUp() override {
        vx9kr::sim::VirtualVx9krSetup setup;
        setup.stateFolder = state_.Path();
        setup.speed = vx9kr::midi::WireSpeed::Instant();
        setup.ledTimeScale = 0.001;
        device_ = std::make_unique<vx9kr::sim::VirtualVx9kr>(
            clock_, setup, vx9kr::sim::FreshDeviceState(), [this](std::vector<std::uint8_t> reply) {
                if (cable_->Carries())
                    host_->Wire().Send(std::move(reply));
            });
        cable_ = std::make_shared<CuttableCable>(*device_);
        host_ = std::make_unique<vx9kr::midi::SimulatorService>(clock_, cable_);
        lcdFolder_ = lcdKit_.Path();
        for (const auto& [name, bytes] : vx9kr::sim::DemoLcdFiles(kKitLcdVersion))
            lcdKit_.Write(name, bytes);
        image_ = mainKit_.Write("vx9kr_v120.pgm", vx9kr::sim::DemoMainImageFile(kKitMainVersion));
    }
    // Switched off first, so that the device sends nothing more towards the host while the host's
    // side goes; then the host's side, whose thread hands requests to the device.
    void TearDown() override {
        device_->SetPower(DevicePower::Off);
        host_.reset();
        device_.reset();
    }

    void Power(DevicePower power) {
        const vx9kr::Result<void> switched = device_->SetPower(power);
        ASSERT_TRUE(switched) << switched.Error();
        // The LCD CPU writes a new AD firmware at its start before it answers.
        clock_.SleepMs(100);
    }

    bool UpdateLcd() {
        CLcdMidiLink link(*host_, clock_);
        RecordingReport report;
        CLcdUpdater updater(link, report, clock_);
        updater.RunMode().Choose(EXEMODE_REMOVEDIR);
        const std::string port = vx9kr::midi::SimulatorService::kPortName;
        std::string folder = vx9kr::PathToText(lcdFolder_);
        if (!BeginLcdRun(link, report, port, port))
            return false;
        const LcdOutcome outcome = updater.RunUpdate(folder);
        EndLcdRun(link, report, outcome, folder);
        return outcome.Succeeded();
    }
    bool LoadMain() {
        CMainCpuLink link(*host_, clock_);
        RecordingLoadReporter report;
        CLoadSequence sequence(clock_);
        return sequence.Run(image_, 0, 0, link, report) == LOAD_COMPLETE;
    }

    // What the device holds is the kit's firmware: the LCD files as the update leaves them, and
    // both regions of the image installed with its bytes.
    void ExpectTheKitsLcdFirmware() {
        EXPECT_EQ(device_->State().lcdFiles, KitLcdFilesAsInstalled());
    }
    void ExpectTheKitsMainFirmware() { EXPECT_EQ(MainRegionsNotInstalled(device_->State()), ""); }

    vx9kr::VirtualClock clock_;
    vx9kr::test::TempFolder state_;
    vx9kr::test::TempFolder lcdKit_;
    vx9kr::test::TempFolder mainKit_;
    std::filesystem::path lcdFolder_;
    std::filesystem::path image_;
    std::unique_ptr<vx9kr::sim::VirtualVx9kr> device_;
    std::shared_ptr<CuttableCable> cable_;
    std::unique_ptr<vx9kr::midi::SimulatorService> host_;
};

}  // namespace vx9kr::test
