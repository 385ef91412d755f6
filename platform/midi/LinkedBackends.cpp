/*
 * Each loader returns the backend from its linked entry function; JACK exists only in builds that
 * have it.
 */
#include "platform/midi/SystemBackends.h"

namespace vx9kr::midi {

LoadedBackend<RtMidiBackend> LoadRtMidiBackend() {
    return vx9kr_rtmidi_backend();
}

#ifdef VX9KR_WITH_JACK
LoadedBackend<JackBackend> LoadJackBackend() {
    return vx9kr_jack_backend();
}
#endif

}  // namespace vx9kr::midi
