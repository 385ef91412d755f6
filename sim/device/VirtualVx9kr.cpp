#include "sim/device/VirtualVx9kr.h"

#include <limits>

namespace vx9kr::sim {
namespace {

constexpr auto kLongAgo = std::numeric_limits<Clock::Duration::rep>::min() / 2;

LedLight Flickered(LedLight light) {
    return light == LedLight::Lit ? LedLight::Dark : LedLight::Lit;
}

}  // namespace

VirtualVx9kr::VirtualVx9kr(Clock& clock, VirtualVx9krSetup setup, DeviceState state, ToHost toHost)
    : clock_(clock),
      setup_(std::move(setup)),
      toHost_(std::move(toHost)),
      lastIn_(kLongAgo),
      lastOut_(kLongAgo),
      state_(std::move(state)),
      leds_(setup_.ledTimeScale) {}

VirtualVx9kr::~VirtualVx9kr() {
    std::lock_guard lock(mutex_);
    TakeDownLocked();
}

DevicePower VirtualVx9kr::Power() const {
    std::lock_guard lock(mutex_);
    return power_;
}

Result<void> VirtualVx9kr::SetPower(DevicePower power) {
    DeviceState kept;
    {
        std::lock_guard lock(mutex_);
        if (power == power_)
            return {};
        const bool wasOn = power_ != DevicePower::Off;
        TakeDownLocked();
        kept = state_;
        BringUpLocked(power);
        if (!wasOn)
            return {};
    }
    return SaveDeviceState(setup_.stateFolder, kept);
}

void VirtualVx9kr::TakeDownLocked() {
    state_ = CurrentStateLocked();
    // Whatever the CPUs still have under way stops with the power.
    fromDevice_.reset();
    toDevice_.reset();
    cable_.reset();
    lcd_.reset();
    main_.reset();
    leds_.PowerOff();
    power_ = DevicePower::Off;
}

void VirtualVx9kr::BringUpLocked(DevicePower power) {
    power_ = power;
    if (power == DevicePower::Off)
        return;
    const Clock::Duration now = clock_.Now();
    std::shared_ptr<midi::DeviceModel> model;
    if (power == DevicePower::Boot) {
        MainCpuBehaviour behaviour;
        behaviour.initialMemory = state_.mainMemory;
        behaviour.initialRanges = state_.mainRanges;
        if (setup_.mainFaults)
            setup_.mainFaults(behaviour);
        main_ = std::make_shared<MainCpuModel>(std::move(behaviour));
        model = main_;
        leds_.PowerOn(now, PanelStart::BootMode);
    } else {
        LcdCpuBehaviour behaviour;
        behaviour.initialFiles = state_.lcdFiles;
        behaviour.version = LcdVersion(state_.lcdFiles);
        if (setup_.lcdFaults)
            setup_.lcdFaults(behaviour);
        lcd_ = std::make_shared<LcdCpuModel>(std::move(behaviour));
        model = lcd_;
        // An AD firmware in the store that is not the one installed gets written at this start.
        const auto ad = AdFirmwareName(state_.lcdFiles);
        const bool newAd = ad && state_.lcdFiles.at(*ad) != state_.installedAd;
        leds_.PowerOn(now, newAd ? PanelStart::AdUpdate : PanelStart::Normal);
    }
    if (setup_.cable)
        model = setup_.cable(power, std::move(model));
    cable_ = std::make_unique<midi::SimulatorService>(clock_, model, setup_.speed);
    // The cable is made here with its one pair of ports, which open.
    toDevice_ = *cable_->OpenOutput(0, [](midi::SendOutcome) {});
    fromDevice_ =
        *cable_->OpenInput(0, [this](const midi::ReceivedBuffer& buffer) { FromDevice(buffer); });
    fromDevice_->Start();
}

DeviceState VirtualVx9kr::CurrentStateLocked() const {
    DeviceState state = state_;
    if (lcd_) {
        state.lcdFiles = lcd_->Files();
        // Written once its time at the start is over; cut short by switching off, it is not.
        if (leds_.AdUpdateDone(clock_.Now())) {
            if (const auto ad = AdFirmwareName(state_.lcdFiles))
                state.installedAd = state_.lcdFiles.at(*ad);
        }
    }
    if (main_) {
        state.mainMemory = main_->Memory();
        state.mainRanges = main_->Ranges();
    }
    return state;
}

void VirtualVx9kr::FromHost(std::span<const std::uint8_t> message) {
    std::lock_guard lock(mutex_);
    if (!toDevice_)
        return;
    lastIn_ = clock_.Now().count();
    toDevice_->Send(message);
}

void VirtualVx9kr::FromDevice(const midi::ReceivedBuffer& buffer) {
    // A message cut short on the device's side never reaches a real cable whole; it is not sent.
    if (!buffer.complete)
        return;
    lastOut_ = clock_.Now().count();
    toHost_({buffer.bytes.begin(), buffer.bytes.end()});
}

PanelLights VirtualVx9kr::Lights() const {
    const Clock::Duration now = clock_.Now();
    PanelLights lights;
    {
        std::lock_guard lock(mutex_);
        lights = leds_.At(now);
        if (power_ == DevicePower::Off)
            return lights;
    }
    // What arrives on MIDI IN flickers IN [RX]; what goes out on MIDI OUT, OUT [TX].
    if (now - Clock::Duration(lastIn_.load()) < kTrafficFlicker)
        lights[1] = Flickered(lights[1]);
    if (now - Clock::Duration(lastOut_.load()) < kTrafficFlicker)
        lights[2] = Flickered(lights[2]);
    return lights;
}

DeviceState VirtualVx9kr::State() const {
    std::lock_guard lock(mutex_);
    return CurrentStateLocked();
}

Result<void> VirtualVx9kr::Save() {
    return SaveDeviceState(setup_.stateFolder, State());
}

}  // namespace vx9kr::sim
