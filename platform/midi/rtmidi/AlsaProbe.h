#pragma once

namespace vx9kr::midi {

// Whether the ALSA sequencer can be opened here. Also keeps alsa-lib's own messages off the
// terminal from now on: the kit says what matters in its own words.
bool AlsaSequencerReachable();

}  // namespace vx9kr::midi
