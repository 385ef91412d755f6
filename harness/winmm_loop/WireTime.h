#pragma once

#include <cstddef>
#include <cstdint>

namespace vx9kr::loop {

// A byte on a MIDI wire is a start bit, eight data bits and a stop bit.
inline constexpr std::uint64_t kBitsPerByte = 10;

// How long `bytes` take on a wire of `baud`, rounded up: never sooner than the wire would.
inline std::uint64_t WireMicroseconds(std::size_t bytes, std::uint32_t baud) {
    return baud == 0 ? 0 : (bytes * kBitsPerByte * 1'000'000 + baud - 1) / baud;
}

std::uint64_t NowMicroseconds();

}  // namespace vx9kr::loop
