#pragma once

#include <map>
#include <string>
#include <string_view>

#include "sim/DeviceFrame.h"

// Firmware that looks like the VX9KR's, for the simulated device and its demonstrations: bytes that
// differ from file to file and from version to version, in the layouts the real firmware has.
namespace vx9kr::sim {

// The Main CPU image's layout: two regions holding code and tables in a 512 KiB image of 64 KiB
// blocks, the last 64 KiB and the spare end of each region left empty.
inline constexpr std::uint32_t kDemoImageSize = 0x80000;
inline constexpr std::uint32_t kDemoBlockSize = 0x10000;
inline constexpr std::uint32_t kDemoRegion1Address = 0, kDemoRegion1Size = 0x40000;
inline constexpr std::uint32_t kDemoRegion2Address = 0x40000, kDemoRegion2Size = 0x30000;

// `size` bytes that look like firmware: a sequence that differs from seed to seed.
Bytes DemoBytes(std::size_t size, std::uint32_t seed);

// The five files of an LCD update for firmware version `digits` ("0200" is 2.00), by name.
std::map<std::string, Bytes> DemoLcdFiles(std::string_view digits);

// The Main CPU's memory image of firmware version `text` ("V1.20"): kDemoImageSize bytes, FF
// where no page is present.
Bytes DemoMainImage(std::string_view text);

// The .pgm file that carries DemoMainImage(text).
Bytes DemoMainImageFile(std::string_view text);

}  // namespace vx9kr::sim
