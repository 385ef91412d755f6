#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Result.h"
#include "sim/DeviceFrame.h"
#include "sim/lcd/LcdFileStore.h"
#include "sim/main/MainCpuArguments.h"

namespace vx9kr::sim {

// What a VX9KR keeps while it is switched off: the LCD CPU's file store, the AD firmware that the
// LCD CPU last installed from it, and the Main CPU's memory with what the last operations left
// each range as.
struct DeviceState {
    LcdFileStore::Files lcdFiles;
    Bytes installedAd;  // empty: none installed
    Bytes mainMemory;   // from address 0; the rest of the memory is FF
    std::vector<MainCpuRangeRecord> mainRanges;

    friend bool operator==(const DeviceState&, const DeviceState&) = default;
};

// A VX9KR as it comes to the operator before the update: LCD firmware 1.50 with its AD firmware
// installed, Main CPU firmware V1.10 installed.
DeviceState FreshDeviceState();

// The version that the LCD CPU reports: from the name of its "kt4w????.bin" file ("kt4w0150.bin"
// is 1.50), or "0.00" when it holds none.
std::string LcdVersion(const LcdFileStore::Files& files);

// The AD firmware file among the LCD CPU's files ("hq2?????.pgm"), if it holds one.
std::optional<std::string> AdFirmwareName(const LcdFileStore::Files& files);

// The state kept in `folder`, or nothing when the folder holds none; fails when the folder holds a
// state that cannot be read.
Result<std::optional<DeviceState>> LoadDeviceState(const std::filesystem::path& folder);

// Keeps `state` in `folder`, replacing what was there only once the new state is whole.
Result<void> SaveDeviceState(const std::filesystem::path& folder, const DeviceState& state);

}  // namespace vx9kr::sim
