#include <dlfcn.h>

#include "platform/midi/SystemBackends.h"

namespace vx9kr::midi {
namespace {

// A module is found as the programs' libraries are, through their run path (the kit's lib/); it
// stays loaded for the program's life, since the services it made run its code to the end.
template <typename Backend>
LoadedBackend<Backend> Load(const char* file, const char* entry) {
    void* module = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return Failure{dlerror()};
    using Entry = const Backend* (*)();
    const auto table = reinterpret_cast<Entry>(dlsym(module, entry));
    if (!table)
        return Failure{dlerror()};
    return table();
}

}  // namespace

LoadedBackend<RtMidiBackend> LoadRtMidiBackend() {
    return Load<RtMidiBackend>(VX9KR_RTMIDI_MODULE, kRtMidiBackendEntry);
}

LoadedBackend<JackBackend> LoadJackBackend() {
    return Load<JackBackend>(VX9KR_JACK_MODULE, kJackBackendEntry);
}

}  // namespace vx9kr::midi
