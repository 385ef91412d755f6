#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/Clock.h"
#include "platform/midi/simulator/SimulatorService.h"
#include "sim/device/DeviceState.h"
#include "sim/device/PanelLeds.h"
#include "sim/lcd/LcdCpuModel.h"
#include "sim/main/MainCpuModel.h"

namespace vx9kr::sim {

enum class DevicePower {
    Off,
    On,    // switched on: the LCD CPU answers
    Boot,  // switched on with the Mode switch held: the Main CPU's boot loader answers
};

struct VirtualVx9krSetup {
    std::filesystem::path stateFolder;
    // The cable between the computer and the device.
    midi::WireSpeed speed = midi::WireSpeed::MidiCable();
    // The operator's fault settings, put on each CPU as it starts.
    std::function<void(LcdCpuBehaviour&)> lcdFaults;
    std::function<void(MainCpuBehaviour&)> mainFaults;
    // The front panel's times, shrunk for a rehearsal (1: the guide's times).
    double ledTimeScale = 1.0;
    // What each CPU, as it starts, is put behind on its cable (a cable with faults); with none
    // the CPU is on the cable itself.
    std::function<std::shared_ptr<midi::DeviceModel>(DevicePower,
                                                     std::shared_ptr<midi::DeviceModel>)>
        cable;
};

// A VX9KR that lives outside the programs that update it: what they send arrives through
// FromHost, and what it answers goes out through the `toHost` function, as on its MIDI cables.
// Switched on it is the simulated LCD CPU, switched on in boot mode the simulated Main CPU's boot
// loader; switched off it answers nothing. What it holds is kept in its state folder whenever it
// is switched off or saved, and is there again at the next start.
//
// Cut off in the middle of an update (switched off, or nothing more arriving), it keeps what a
// careful maker's device would, so that the same update done again from the start completes:
// the LCD CPU's store takes a file only once its checksum has been accepted, so a file cut off
// leaves the store as it was before it; staged files replace the installed ones only at Delete &
// Rename; after Remove or Erase the store is empty until files arrive again, and the LCD CPU,
// which does not run from its store, still answers. The Main CPU's memory keeps what was written,
// each range marked as the last operation that completed left it, and switched on with the Mode
// switch held it is always the boot loader that answers, whatever an Install cut off left behind.
class VirtualVx9kr {
  public:
    using ToHost = std::function<void(std::vector<std::uint8_t>)>;

    VirtualVx9kr(Clock& clock, VirtualVx9krSetup setup, DeviceState state, ToHost toHost);
    ~VirtualVx9kr();
    VirtualVx9kr(const VirtualVx9kr&) = delete;
    VirtualVx9kr& operator=(const VirtualVx9kr&) = delete;

    // Fails when the state could not be kept on switching off.
    Result<void> SetPower(DevicePower power);
    DevicePower Power() const;

    // A whole SysEx message from the computer. Any thread.
    void FromHost(std::span<const std::uint8_t> message);

    // The LEDs now, with the MIDI traffic of the last moments flickering on them.
    PanelLights Lights() const;

    // What the device holds now, also while it runs.
    DeviceState State() const;
    // Keeps what the device holds now in its state folder.
    Result<void> Save();

    // How long a message lights its LED.
    static constexpr Clock::Duration kTrafficFlicker = std::chrono::milliseconds(60);

  private:
    // All with mutex_ held.
    void TakeDownLocked();
    void BringUpLocked(DevicePower power);
    DeviceState CurrentStateLocked() const;
    void FromDevice(const midi::ReceivedBuffer& buffer);

    Clock& clock_;
    const VirtualVx9krSetup setup_;
    const ToHost toHost_;
    std::atomic<Clock::Duration::rep> lastIn_;
    std::atomic<Clock::Duration::rep> lastOut_;

    mutable std::mutex mutex_;  // guards what follows
    DevicePower power_ = DevicePower::Off;
    DeviceState state_;  // as of the last switching off
    PanelLeds leds_;
    std::shared_ptr<LcdCpuModel> lcd_;
    std::shared_ptr<MainCpuModel> main_;
    std::unique_ptr<midi::SimulatorService> cable_;
    std::unique_ptr<midi::MidiOutput> toDevice_;
    std::unique_ptr<midi::MidiInput> fromDevice_;
};

}  // namespace vx9kr::sim
