#pragma once

#include <string>
#include <string_view>

namespace vx9kr::midi {

// The name under which a port is shown, saved and found again. Services append numbers that change
// from one start to the next: JACK makes a second client of the same name "client-01", and ALSA
// ends each name with "client:port" numbers. Those are removed so that a saved name still finds its
// port after the program or the device restarts.
//
// The name is UTF-8, as the windows, the settings store and the terminal take text. ALSA and JACK
// pass on whatever bytes a driver or a program chose; a name that is not UTF-8 is read as Latin-1,
// the commonest other encoding of such names, so that it is shown, saved and found again as one
// and the same text.
std::string StablePortName(std::string_view listedName);

}  // namespace vx9kr::midi
