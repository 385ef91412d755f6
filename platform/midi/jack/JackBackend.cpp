/*
 * Fills the JackBackend table with JackMidiService's functions and exports it as
 * vx9kr_jack_backend.
 */
#include "platform/midi/SystemBackends.h"

namespace vx9kr::midi {
namespace {

Result<std::unique_ptr<MidiService>> Create(const std::string& client) {
    Result<std::unique_ptr<JackMidiService>> service = JackMidiService::Create(client);
    // The failure is rewrapped in the table's result type, and on success the service moves out as
    // a MidiService.
    if (!service)
        return Failure{service.Error()};
    return std::move(*service);
}

Result<JackMidiService::VirtualPorts> OpenVirtualPorts(MidiService& service,
                                                       const std::string& inputName,
                                                       const std::string& outputName,
                                                       ReceiveHandler onReceive,
                                                       SentHandler onSent) {
    // The table's users hand back only what its Create made.
    return static_cast<JackMidiService&>(service).OpenVirtualPorts(
        inputName, outputName, std::move(onReceive), std::move(onSent));
}

// The entries follow the table's field order: create, then openVirtualPorts.
constexpr JackBackend kBackend{&Create, &OpenVirtualPorts};

}  // namespace
}  // namespace vx9kr::midi

const vx9kr::midi::JackBackend* vx9kr_jack_backend() {
    // The table is a constant of this module, so the pointer stays valid while the module is
    // loaded.
    return &vx9kr::midi::kBackend;
}
