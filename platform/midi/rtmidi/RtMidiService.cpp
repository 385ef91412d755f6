/*
 * Runs the MIDI service over RtMidi for each compiled API except the dummy and JACK ones. Create
 * tries the candidate APIs in order by making a throwaway input and output client, keeps the first
 * that works or the last failure's text, and every later call checks that stored result first.
 * Each listing makes a fresh client of the right direction, leaves out the kit's own ports and
 * numbers the rest in that direction's PortNumbers; opens turn a number back into its listed name
 * through KeyOf before handing it to the RtPorts openers.
 */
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

// With the callback installed, RtMidi's reports during the listing go to the local sink rather
// than being thrown, and their text is dropped.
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
    Result<void> reachable;  // fails, saying why, when no client can be made
    PortNumbers inputs;
    PortNumbers outputs;
};

// Dummy and JACK are left out, the same APIs Create never tries.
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

Result<std::unique_ptr<RtMidiService>> RtMidiService::Create(const std::string& apiName) {
    std::vector<RtMidi::Api> candidates;
    // An empty name means every compiled API in RtMidi's order, minus dummy and JACK.
    if (apiName.empty()) {
        RtMidi::getCompiledApi(candidates);
        std::erase(candidates, RtMidi::RTMIDI_DUMMY);
        std::erase(candidates, RtMidi::UNIX_JACK);
    } else {
        const RtMidi::Api api = RtMidi::getCompiledApiByName(apiName);
        // An unknown name gives UNSPECIFIED and is refused like dummy and JACK.
        if (api == RtMidi::UNSPECIFIED || api == RtMidi::RTMIDI_DUMMY || api == RtMidi::UNIX_JACK)
            return Failure{"The MIDI service '" + apiName + "' is not available in this build."};
        candidates.push_back(api);
    }

    auto impl = std::make_unique<Impl>();
    // With no candidates the service is still made, with api UNSPECIFIED (Name gives "none") and
    // this failure.
    impl->reachable = Failure{"No MIDI service could be reached."};
    for (RtMidi::Api api : candidates) {
        try {
            // Both directions must be makeable; the clients are dropped at once, since only
            // success matters.
            MakeQuietly<RtMidiIn>(api, kClientName);
            MakeQuietly<RtMidiOut>(api, kClientName);
            impl->api = api;
            impl->reachable = {};
            break;
        } catch (const RtMidiError& failure) {
            // The api and error are kept on failure too, so when every API fails Name gives the
            // last one tried and Reachable its message.
            impl->api = api;
            impl->reachable = Failure{RtMidi::getApiName(api) + ": " + failure.getMessage()};
        }
    }
    // Past the name check Create always succeeds; an unreachable service carries its reason in
    // Reachable.
    return std::unique_ptr<RtMidiService>(new RtMidiService(std::move(impl)));
}

RtMidiService::RtMidiService(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
RtMidiService::~RtMidiService() = default;

Result<void> RtMidiService::Reachable() const {
    return impl_->reachable;
}

std::string RtMidiService::Name() const {
    return impl_->api == RtMidi::UNSPECIFIED ? "none" : RtMidi::getApiName(impl_->api);
}

std::vector<PortInfo> RtMidiService::Inputs() {
    if (!impl_->reachable)
        return {};
    return ListPorts<RtMidiIn>(impl_->api, impl_->inputs);
}

std::vector<PortInfo> RtMidiService::Outputs() {
    if (!impl_->reachable)
        return {};
    return ListPorts<RtMidiOut>(impl_->api, impl_->outputs);
}

Opened<MidiOutput> RtMidiService::OpenOutput(int number, SentHandler onSent) {
    if (!impl_->reachable)
        return Failure{impl_->reachable.Error()};
    // The null pointer means no virtual port; an unknown number gives an empty key, left to
    // OpenRtOutput.
    return OpenRtOutput(impl_->api, kClientName, impl_->outputs.KeyOf(number), nullptr,
                        std::move(onSent));
}

Opened<MidiInput> RtMidiService::OpenInput(int number, ReceiveHandler onReceive) {
    if (!impl_->reachable)
        return Failure{impl_->reachable.Error()};
    return OpenRtInput(impl_->api, kClientName, impl_->inputs.KeyOf(number), nullptr,
                       std::move(onReceive));
}

Result<RtMidiService::VirtualPorts> RtMidiService::OpenVirtualPorts(const VirtualPortNames& names,
                                                                    ReceiveHandler onReceive,
                                                                    SentHandler onSent) {
    if (!impl_->reachable)
        return Failure{impl_->reachable.Error()};
    // Both virtual ports go under names.client; the empty key means no existing port to connect
    // to.
    const VirtualPort inputPort{names.client, names.input};
    Opened<MidiInput> input =
        OpenRtInput(impl_->api, kClientName, {}, &inputPort, std::move(onReceive));
    if (!input)
        return Failure{input.Error()};
    const VirtualPort outputPort{names.client, names.output};
    Opened<MidiOutput> output =
        OpenRtOutput(impl_->api, kClientName, {}, &outputPort, std::move(onSent));
    if (!output)
        return Failure{output.Error()};
    return VirtualPorts{std::move(*input), std::move(*output)};
}

}  // namespace vx9kr::midi
