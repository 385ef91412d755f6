/*
 * Checks the simulated device's kept state. A fresh device starts on older firmware, and the LCD
 * version is read from the name of its main file. State saved to a folder must read back equal. A
 * folder that was never used yields no state, a damaged file yields an error that names it, and a
 * save cut short after "current" was moved to "previous" still loads the earlier state.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "harness/TempFolder.h"
#include "sim/demo/DemoFirmware.h"
#include "sim/device/DeviceState.h"

namespace {

using vx9kr::sim::Bytes;
using vx9kr::sim::DeviceState;
using vx9kr::sim::MainCpuRangeState;

TEST(DeviceState, AFreshDeviceHasTheOlderFirmwareInstalled) {
    const DeviceState fresh = vx9kr::sim::FreshDeviceState();
    EXPECT_EQ(vx9kr::sim::LcdVersion(fresh.lcdFiles), "1.50");
    ASSERT_EQ(vx9kr::sim::AdFirmwareName(fresh.lcdFiles), "hq200150.pgm");
    // The installed AD firmware must equal the bytes of the .pgm file held among the LCD files.
    EXPECT_EQ(fresh.installedAd, fresh.lcdFiles.at("hq200150.pgm"));
    ASSERT_EQ(fresh.mainRanges.size(), 2u);
    for (const auto& record : fresh.mainRanges)
        EXPECT_EQ(record.state, MainCpuRangeState::Installed);
    // Older than the kit's firmware, so that an update changes every byte that counts.
    EXPECT_NE(fresh.mainMemory, vx9kr::sim::DemoMainImage("V1.20"));
    // The fresh store holds no kt4w0200.bin, a name that reads as version 2.00.
    EXPECT_EQ(fresh.lcdFiles.count("kt4w0200.bin"), 0u);
}

TEST(DeviceState, TheLcdVersionIsTheNameOfItsMainFile) {
    // Each store pairs the named file with another one, so the version must come from the named
    // file alone.
    const auto version = [](const char* name) {
        return vx9kr::sim::LcdVersion({{name, Bytes{1}}, {"qrx41m.bin", Bytes{2}}});
    };
    EXPECT_EQ(version("kt4w0150.bin"), "1.50");
    EXPECT_EQ(version("KT4W0200.BIN"), "2.00");
    // The four digits split as major and minor, so kt4w1203 gives 12.03; case does not matter, and
    // a store without a kt4w file reads 0.00.
    EXPECT_EQ(version("kt4w1203.bin"), "12.03");
    EXPECT_EQ(version("pix70200.bin"), "0.00");
}

TEST(DeviceState, IsKeptAndReadBackWhole) {
    vx9kr::test::TempFolder folder;
    DeviceState state = vx9kr::sim::FreshDeviceState();
    // A name with a space and capitals, plus a range marked uninstalled, check that the saved form
    // keeps both whole.
    state.lcdFiles["Odd Name.bin"] = Bytes{0, 1, 2};
    state.mainRanges.push_back({{0x1000, 0x20}, MainCpuRangeState::Uninstalled});
    const vx9kr::Result<void> first = vx9kr::sim::SaveDeviceState(folder.Path(), state);
    ASSERT_TRUE(first) << first.Error();
    // The second save must replace the first rather than merge with it, since the read is compared
    // with the cleared state.
    state.installedAd.clear();
    const vx9kr::Result<void> second = vx9kr::sim::SaveDeviceState(folder.Path(), state);
    ASSERT_TRUE(second) << second.Error();

    const vx9kr::Result<std::optional<DeviceState>> read =
        vx9kr::sim::LoadDeviceState(folder.Path());
    ASSERT_TRUE(read) << read.Error();
    ASSERT_TRUE(*read);
    EXPECT_EQ(**read, state);
}

TEST(DeviceState, AFolderWithoutStateHasNoneAndABrokenOneSaysSo) {
    vx9kr::test::TempFolder folder;
    const vx9kr::Result<std::optional<DeviceState>> none =
        vx9kr::sim::LoadDeviceState(folder.Path() / "never-used");
    // A folder that does not exist is a success holding an empty optional, not an error.
    ASSERT_TRUE(none) << none.Error();
    EXPECT_FALSE(*none);

    ASSERT_TRUE(vx9kr::sim::SaveDeviceState(folder.Path(), vx9kr::sim::FreshDeviceState()));
    // Overwrites the saved ranges file with a line the loader must reject, and its error must name
    // that file.
    std::ofstream(folder.Path() / "current" / "main-ranges.txt") << "0 100 melted\n";
    const vx9kr::Result<std::optional<DeviceState>> broken =
        vx9kr::sim::LoadDeviceState(folder.Path());
    EXPECT_FALSE(broken);
    EXPECT_NE(broken.Error().find("main-ranges.txt"), std::string::npos) << broken.Error();
}

TEST(DeviceState, ASaveCutShortLeavesTheStateBefore) {
    vx9kr::test::TempFolder folder;
    const DeviceState before = vx9kr::sim::FreshDeviceState();
    ASSERT_TRUE(vx9kr::sim::SaveDeviceState(folder.Path(), before));
    // As a save that stopped after putting the old state aside and before the new one was in
    // place.
    std::filesystem::rename(folder.Path() / "current", folder.Path() / "previous");
    // With only "previous" present, the load must return the state saved before.
    const vx9kr::Result<std::optional<DeviceState>> read =
        vx9kr::sim::LoadDeviceState(folder.Path());
    ASSERT_TRUE(read) << read.Error();
    ASSERT_TRUE(*read);
    EXPECT_EQ(**read, before);
}

}  // namespace
