/*
 * Brings up a JACK client named "VX9KR", a simulated device on the system clock whose answers go
 * through Answer, and two virtual ports whose input callback times and counts each complete
 * message before passing it on. A failure at any step is kept in `ready_` and construction stops
 * there. `ports_` is swapped out under the mutex so ports are closed outside it.
 */
#include "harness/DeviceOnJack.h"

namespace vx9kr::test {

DeviceOnJack::DeviceOnJack(sim::VirtualVx9krSetup setup, sim::DevicePower power,
                           OnArrival onArrival, OnAnswer onAnswer, sim::DeviceState state)
    : onArrival_(std::move(onArrival)), onAnswer_(std::move(onAnswer)) {
    auto service = midi::JackMidiService::Create("VX9KR");
    if (!service) {
        ready_ = Failure{service.Error()};
        return;
    }
    service_ = std::move(*service);
    device_ = std::make_unique<sim::VirtualVx9kr>(
        clock_, std::move(setup), std::move(state),
        [this](std::vector<std::uint8_t> answer) { Answer(answer); });
    auto opened = service_->OpenVirtualPorts(
        "MIDI IN", "MIDI OUT",
        [this](const midi::ReceivedBuffer& buffer) {
            // Incomplete buffers are neither counted nor passed on, so ordinals count whole
            // messages.
            if (!buffer.complete)
                return;
            const SteadyTime now = std::chrono::steady_clock::now();
            std::size_t ordinal = 0;
            {
                std::lock_guard lock(mutex_);
                // The count before this arrival, so the first message is 0.
                ordinal = arrivals_.size();
                arrivals_.push_back(now);
            }
            // Called outside the lock, so the callback may call Arrivals.
            if (!onArrival_ || onArrival_(ordinal))
                device_->FromHost(buffer.bytes);
        },
        [](midi::SendOutcome) {});
    if (!opened) {
        ready_ = Failure{opened.Error()};
        return;
    }
    opened->input->Start();
    {
        std::lock_guard lock(mutex_);
        ports_ = std::move(*opened);
    }
    // `ready_` takes the result of switching on.
    ready_ = device_->SetPower(power);
}

void DeviceOnJack::Answer(const std::vector<std::uint8_t>& answer) {
    std::size_t ordinal = 0;
    {
        std::lock_guard lock(mutex_);
        // Post-increment gives the first answer 0.
        ordinal = answers_++;
    }
    // Before the answer goes, so that what the test does to the ports is done before the
    // computer can act on the answer.
    if (onAnswer_)
        onAnswer_(ordinal);
    // After ClosePorts answers go nowhere.
    std::lock_guard lock(mutex_);
    if (ports_.output)
        ports_.output->Send(answer);
}

Result<void> DeviceOnJack::SetPower(sim::DevicePower power) {
    // Without a device, `ready_` holds the constructor's failure.
    if (!device_)
        return ready_;
    return device_->SetPower(power);
}

sim::DeviceState DeviceOnJack::State() const {
    return device_ ? device_->State() : sim::DeviceState{};
}

DeviceOnJack::~DeviceOnJack() {
    // Ports first, since the input callback uses `device_`.
    ClosePorts();
    device_.reset();
}

void DeviceOnJack::CloseInput() {
    std::unique_ptr<midi::MidiInput> input;
    {
        std::lock_guard lock(mutex_);
        // Closed outside the mutex that Answer and the arrival callback take.
        input = std::move(ports_.input);
    }
    if (input)
        input->Close();
}

void DeviceOnJack::ClosePorts() {
    midi::JackMidiService::VirtualPorts ports;
    {
        std::lock_guard lock(mutex_);
        ports = std::move(ports_);
        // A moved-from object is left unspecified, so it is cleared for Answer to find no output.
        ports_ = {};
    }
    if (ports.input)
        ports.input->Close();
    if (ports.output)
        ports.output->Close();
}

std::vector<SteadyTime> DeviceOnJack::Arrivals() const {
    std::lock_guard lock(mutex_);
    return arrivals_;
}

std::vector<std::string> DeviceOnJack::OtherPorts() const {
    std::vector<std::string> names;
    if (!service_)
        return names;
    for (const auto& ports : {service_->Inputs(), service_->Outputs()}) {
        for (const midi::PortInfo& port : ports)
            names.push_back(port.name);
    }
    return names;
}

}  // namespace vx9kr::test
