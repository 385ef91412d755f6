#include "platform/midi/rtmidi/RtMidiService.h"

#include <RtMidi.h>

#include <utility>

#include "platform/midi/MidiServiceFactory.h"
#include "platform/midi/PortNumbers.h"
#include "platform/midi/rtmidi/PortListing.h"
#include "platform/midi/rtmidi/QuietRtMidi.h"
#include "platform/midi/rtmidi/RtPorts.h"

namespace vx9kr::midi {

namespace {

constexpr const char* kClientName = kKitClientName;

template <typename Port>
std::vector<PortInfo> ListPorts(RtMidi::Api api, PortNumbers& numbers) {
    try {
        const auto lister = MakeQuietly<Port>(api, kClientName);
        ErrorSink sink;
        lister->setErrorCallback(&ErrorSink::Record, &sink);
        return ListedPorts(ListedNames(*lister), kClientName, numbers);
    } catch (const RtMidiError&) {
        // No client could be made: the service lists nothing.
        return {};
    }
}

}  // namespace

class RtMidiService::Impl {
  public:
    RtMidi::Api api = RtMidi::UNSPECIFIED;
    std::string unavailable;  // why no client can be made; empty when the service works
    PortNumbers inputs;
    PortNumbers outputs;
};

std::vector<std::string> RtMidiService::CompiledApiNames() {
    std::vector<RtMidi::Api> apis;
    RtMidi::getCompiledApi(apis);
    std::vector<std::string> names;
    for (RtMidi::Api api : apis) {
        if (api != RtMidi::RTMIDI_DUMMY && api != RtMidi::UNIX_JACK)
            names.push_back(RtMidi::getApiName(api));
    }
    return names;
}

std::unique_ptr<RtMidiService> RtMidiService::Create(const std::string& apiName,
                                                     std::string& error) {
    std::vector<RtMidi::Api> candidates;
    if (apiName.empty()) {
        RtMidi::getCompiledApi(candidates);
        std::erase(candidates, RtMidi::RTMIDI_DUMMY);
        std::erase(candidates, RtMidi::UNIX_JACK);
    } else {
        const RtMidi::Api api = RtMidi::getCompiledApiByName(apiName);
        if (api == RtMidi::UNSPECIFIED || api == RtMidi::RTMIDI_DUMMY || api == RtMidi::UNIX_JACK) {
            error = "The MIDI service '" + apiName + "' is not available in this build.";
            return nullptr;
        }
        candidates.push_back(api);
    }

    auto impl = std::make_unique<Impl>();
    impl->unavailable = "No MIDI service could be reached.";
    for (RtMidi::Api api : candidates) {
        try {
            MakeQuietly<RtMidiIn>(api, kClientName);
            MakeQuietly<RtMidiOut>(api, kClientName);
            impl->api = api;
            impl->unavailable.clear();
            break;
        } catch (const RtMidiError& failure) {
            impl->api = api;
            impl->unavailable = RtMidi::getApiName(api) + ": " + failure.getMessage();
        }
    }
    return std::unique_ptr<RtMidiService>(new RtMidiService(std::move(impl)));
}

RtMidiService::RtMidiService(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
RtMidiService::~RtMidiService() = default;

std::string RtMidiService::Problem() const {
    return impl_->unavailable;
}

std::string RtMidiService::Name() const {
    return impl_->api == RtMidi::UNSPECIFIED ? "none" : RtMidi::getApiName(impl_->api);
}

std::vector<PortInfo> RtMidiService::Inputs() {
    if (!impl_->unavailable.empty())
        return {};
    return ListPorts<RtMidiIn>(impl_->api, impl_->inputs);
}

std::vector<PortInfo> RtMidiService::Outputs() {
    if (!impl_->unavailable.empty())
        return {};
    return ListPorts<RtMidiOut>(impl_->api, impl_->outputs);
}

Opened<MidiOutput> RtMidiService::OpenOutput(int number, SentHandler onSent) {
    if (!impl_->unavailable.empty())
        return {nullptr, impl_->unavailable};
    return OpenRtOutput(impl_->api, kClientName, impl_->outputs.KeyOf(number), nullptr,
                        std::move(onSent));
}

Opened<MidiInput> RtMidiService::OpenInput(int number, ReceiveHandler onReceive) {
    if (!impl_->unavailable.empty())
        return {nullptr, impl_->unavailable};
    return OpenRtInput(impl_->api, kClientName, impl_->inputs.KeyOf(number), nullptr,
                       std::move(onReceive));
}

RtMidiService::VirtualPorts RtMidiService::OpenVirtualPorts(const VirtualPortNames& names,
                                                            ReceiveHandler onReceive,
                                                            SentHandler onSent,
                                                            std::string& error) {
    if (!impl_->unavailable.empty()) {
        error = impl_->unavailable;
        return {};
    }
    const VirtualPort inputPort{names.client, names.input};
    auto input = OpenRtInput(impl_->api, kClientName, {}, &inputPort, std::move(onReceive));
    if (!input.port) {
        error = input.error;
        return {};
    }
    const VirtualPort outputPort{names.client, names.output};
    auto output = OpenRtOutput(impl_->api, kClientName, {}, &outputPort, std::move(onSent));
    if (!output.port) {
        error = output.error;
        return {};
    }
    return {std::move(input.port), std::move(output.port)};
}

}  // namespace vx9kr::midi
