#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A realistic LCD update for runs against the simulated LCD CPU: the five files of an operator's
// folder, and what the device holds once they are installed.
namespace vx9kr::test {

using LcdBytes = std::vector<std::uint8_t>;
using LcdFiles = std::map<std::string, LcdBytes>;

inline LcdBytes Firmware(std::size_t size, std::uint8_t seed) {
    LcdBytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 37);
    return bytes;
}

// The folder an operator gets: five files, the AD firmware with its old signature.
inline LcdFiles UpdateFiles(const std::string& kt4wName = "kt4w0200.bin") {
    LcdBytes ad = Firmware(3600, 5);
    std::copy_n("TB3K", 4, ad.begin());
    return {{"qrx41m.bin", Firmware(3500, 1)},
            {kt4wName, Firmware(7001, 2)},
            {"pix7ABCD.bin", Firmware(1, 3)},
            {"fxt60001.bin", Firmware(0, 4)},
            {"hq212345.pgm", ad}};
}

// What the device must hold after the update: the files as on disk, the AD firmware beginning
// with the device's own name.
inline LcdFiles AsInstalled(LcdFiles files) {
    std::copy_n("VX9KR", 5, files["hq212345.pgm"].begin());
    return files;
}

}  // namespace vx9kr::test
