/*
 * Checks that the ALSA sequencer can be opened both ways, after installing a handler that discards
 * alsa-lib's messages; a sequencer that opens is closed at once.
 */
#include "platform/midi/rtmidi/AlsaProbe.h"

#include <alsa/asoundlib.h>

namespace vx9kr::midi {
namespace {

void Silently(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

bool AlsaSequencerReachable() {
    snd_lib_error_set_handler(Silently);
    snd_seq_t* sequencer = nullptr;
    if (snd_seq_open(&sequencer, "default", SND_SEQ_OPEN_DUPLEX, 0) < 0)
        return false;
    snd_seq_close(sequencer);
    return true;
}

}  // namespace vx9kr::midi
