#pragma once

#include <algorithm>
#include <map>
#include <string>

#include "sim/demo/DemoFirmware.h"
#include "sim/device/DeviceState.h"

// The firmware that the kit carries, and whether a device holds it: the demonstration firmware
// that the build puts into the kit's Data folder.
namespace vx9kr::test {

inline constexpr const char* kKitLcdVersion = "0200";
inline constexpr const char* kKitMainVersion = "V1.20";

// The LCD files as the update leaves them in the device: the AD firmware with the maker's old
// signature "TB3K" replaced by the device's own name, every other file as it is.
inline std::map<std::string, sim::Bytes> KitLcdFilesAsInstalled() {
    auto files = sim::DemoLcdFiles(kKitLcdVersion);
    for (auto& [name, bytes] : files) {
        if (name.ends_with(".pgm") && bytes.size() > 5 &&
            std::equal(bytes.begin(), bytes.begin() + 4, "TB3K"))
            std::copy_n("VX9KR", 5, bytes.begin());
    }
    return files;
}

// Empty when both regions of the kit's Main CPU image lie in the device's memory and are
// recorded installed; else what is not so.
inline std::string MainRegionsNotInstalled(const sim::DeviceState& state) {
    const sim::Bytes image = sim::DemoMainImage(kKitMainVersion);
    std::string problems;
    for (const auto& [address, size] :
         {std::pair{sim::kDemoRegion1Address, sim::kDemoRegion1Size},
          std::pair{sim::kDemoRegion2Address, sim::kDemoRegion2Size}}) {
        const bool held = state.mainMemory.size() >= std::size_t{address} + size &&
                          std::equal(image.begin() + address, image.begin() + address + size,
                                     state.mainMemory.begin() + address);
        const bool installed =
            std::any_of(state.mainRanges.begin(), state.mainRanges.end(), [&](const auto& record) {
                return record.range.start == address && record.range.size == size &&
                       record.state == sim::MainCpuRangeState::Installed;
            });
        if (!held || !installed)
            problems += "region at " + std::to_string(address) + (held ? "" : " not held") +
                        (installed ? "" : " not installed") + "; ";
    }
    return problems;
}

}  // namespace vx9kr::test
