#include "platform/midi/SystemBackends.h"

namespace vx9kr::midi {
namespace {

std::unique_ptr<MidiService> Create(const std::string& client, std::string& error) {
    return JackMidiService::Create(client, error);
}

JackMidiService::VirtualPorts OpenVirtualPorts(MidiService& service, const std::string& inputName,
                                               const std::string& outputName,
                                               ReceiveHandler onReceive, SentHandler onSent,
                                               std::string& error) {
    // The table's users hand back only what its Create made.
    return static_cast<JackMidiService&>(service).OpenVirtualPorts(
        inputName, outputName, std::move(onReceive), std::move(onSent), error);
}

constexpr JackBackend kBackend{&Create, &OpenVirtualPorts};

}  // namespace
}  // namespace vx9kr::midi

const vx9kr::midi::JackBackend* vx9kr_jack_backend() {
    return &vx9kr::midi::kBackend;
}
