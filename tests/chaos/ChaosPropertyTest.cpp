// Both updates over a cable with seeded random faults, seed after seed, in virtual time. Each run
// either says it succeeded and the device holds exactly the kit's firmware, or says it failed, in
// the system's words, within the time its faults can cost; never success with anything else, and
// never a hang. A seed replays exactly: a failing one is reported with what the cable did.

#include <gtest/gtest.h>

#include <cstdio>

#include "coreflash/engine/MainCpuProtocol.h"
#include "harness/TempFolder.h"
#include "panelflash/engine/LcdCommands.h"
#include "tests/chaos/ChaosRuns.h"

namespace {

using namespace std::chrono_literals;
using vx9kr::sim::ChaosSetup;
using vx9kr::sim::MainCpuRangeState;
using vx9kr::test::ChaosSeeds;
using vx9kr::test::LcdRun;
using vx9kr::test::MainRun;
using vx9kr::test::Verdict;

constexpr double kRate = 0.02;

ChaosSetup Chaos(std::uint64_t seed, int limitMs) {
    ChaosSetup setup;
    setup.seed = seed;
    setup.rate = kRate;
    setup.replyLimit = std::chrono::milliseconds(limitMs);
    return setup;
}

// Four pages, one absent, in two regions of two blocks each: every kind of request goes out,
// several Load Data among them.
PgmBuilder MainImage() {
    PgmBuilder pgm;
    pgm.blockSize = 0x1000;
    pgm.pages = {{0, PgmBuilder::Page(1)}, {1, PgmBuilder::Page(2)}, {3, PgmBuilder::Page(4)}};
    return pgm;
}

class ChaosTest : public testing::Test {
  protected:
    void SetUp() override {
        for (const auto& [name, bytes] : vx9kr::test::UpdateFiles())
            lcdFolder.Write(name, bytes);
        mainFile = mainFolder.Write("vx9kr_v120.pgm", pgm.Build());
    }

    LcdRun Lcd(std::optional<ChaosSetup> chaos) {
        return vx9kr::test::RunLcdUpdate(lcdFolder.Text(), chaos);
    }
    MainRun Main(std::optional<ChaosSetup> chaos) {
        return vx9kr::test::RunMainLoad(mainFile, pgm, chaos);
    }

    // Runs every seed of the range, counts those that kept to the property, and fails with the
    // story of each one that did not.
    template <typename Run>
    void OverSeeds(const char* update, Run run) {
        const auto [first, count] = ChaosSeeds();
        std::uint64_t passed = 0, throughGaps = 0;
        for (std::uint64_t seed = first; seed < first + count; ++seed) {
            watchdog.Watch(std::string(update) + " with chaos seed " + std::to_string(seed));
            const Verdict verdict = run(seed);
            if (!verdict.fault.empty()) {
                ADD_FAILURE() << update << ", seed " << seed << ": " << verdict.fault;
                continue;
            }
            ++passed;
            if (!verdict.gap.empty()) {
                ++throughGaps;
                std::printf("chaos: %s, seed %llu: success through a gap of the protocol: %s\n",
                            update, static_cast<unsigned long long>(seed),
                            std::string(verdict.gap).c_str());
            }
        }
        std::printf(
            "chaos: %s: %llu seeds run, %llu passed (%llu through a gap of the "
            "protocol)\n",
            update, static_cast<unsigned long long>(count), static_cast<unsigned long long>(passed),
            static_cast<unsigned long long>(throughGaps));
    }

    vx9kr::test::Watchdog watchdog{120s};
    const vx9kr::test::LcdFiles firmware = vx9kr::test::AsInstalled(vx9kr::test::UpdateFiles());
    vx9kr::test::TempFolder lcdFolder;
    vx9kr::test::TempFolder mainFolder;
    const PgmBuilder pgm = MainImage();
    std::filesystem::path mainFile;
};

TEST_F(ChaosTest, CleanCableInstallsTheFirmwareOnBothCpus) {
    const LcdRun lcd = Lcd(std::nullopt);
    EXPECT_TRUE(lcd.success) << lcd.status;
    EXPECT_EQ(lcd.files, firmware);
    EXPECT_FALSE(lcd.inUpdateMode);

    const MainRun main = Main(std::nullopt);
    EXPECT_TRUE(main.success) << main.status;
    EXPECT_EQ(main.region1, pgm.ImageAt(pgm.region1Address, pgm.region1Size));
    EXPECT_EQ(main.region2, pgm.ImageAt(pgm.region2Address, pgm.region2Size));
    for (const auto& [address, size] : {std::pair{pgm.region1Address, pgm.region1Size},
                                        std::pair{pgm.region2Address, pgm.region2Size}}) {
        const auto installed = std::find_if(
            main.ranges.begin(), main.ranges.end(), [&](const vx9kr::sim::MainCpuRangeRecord& r) {
                return r.range.start == address && r.range.size == size &&
                       r.state == MainCpuRangeState::Installed;
            });
        EXPECT_NE(installed, main.ranges.end()) << "region at " << address;
    }
}

TEST_F(ChaosTest, LcdUpdateSaysTheTruthOverAFaultyCable) {
    const LcdRun clean = Lcd(std::nullopt);
    ASSERT_TRUE(clean.success) << clean.status;
    OverSeeds("LCD update", [&](std::uint64_t seed) {
        return vx9kr::test::JudgeLcdRun(Lcd(Chaos(seed, LCD_REPLY_TIMEOUT_MS)), clean, firmware);
    });
}

TEST_F(ChaosTest, MainLoadSaysTheTruthOverAFaultyCable) {
    const MainRun clean = Main(std::nullopt);
    ASSERT_TRUE(clean.success) << clean.status;
    OverSeeds("Main CPU load", [&](std::uint64_t seed) {
        return vx9kr::test::JudgeMainRun(Main(Chaos(seed, CMainCpuProtocol::REPLY_TIMEOUT_MS)),
                                         clean, pgm);
    });
}

// Seeds that found something, kept: each still keeps its word, through the gap it was found in or,
// once that gap is closed, by failing in the system's words.
struct KeptSeed {
    std::uint64_t seed;
    std::string_view gap;  // empty: the run keeps its word outright
    const char* why;
};

constexpr KeptSeed kLcdSeeds[] = {
    {54, vx9kr::test::kUncheckedFileName, "'hq212345.pgm' arrives as 'hq.12345.pgm'"},
    {1376, vx9kr::test::kDamagedExit,
     "Exit Update Mode (0001) arrives as 0041; the refusal reads as the exit's reply"},
};

constexpr KeptSeed kMainSeeds[] = {
    {4665, vx9kr::test::kSpareReply,
     "a Load Data reply sent twice, then a Load Data lost: its block is missing, and Verify's "
     "00 is not examined"},
    {9357, vx9kr::test::kSpareReply,
     "a Load Data sent twice is answered twice; each answer after it answers the request before, "
     "until a Load Data lost two requests later takes the spare one"},
};

TEST_F(ChaosTest, KeptLcdSeedsEndAsWhenTheyWereFound) {
    const LcdRun clean = Lcd(std::nullopt);
    for (const KeptSeed& kept : kLcdSeeds) {
        SCOPED_TRACE(testing::Message() << "seed " << kept.seed << ": " << kept.why);
        watchdog.Watch("LCD update with kept chaos seed " + std::to_string(kept.seed));
        const Verdict verdict =
            vx9kr::test::JudgeLcdRun(Lcd(Chaos(kept.seed, LCD_REPLY_TIMEOUT_MS)), clean, firmware);
        EXPECT_EQ(verdict.fault, "");
        EXPECT_TRUE(verdict.gap.empty() || verdict.gap == kept.gap) << verdict.gap;
    }
}

TEST_F(ChaosTest, KeptMainSeedsEndAsWhenTheyWereFound) {
    const MainRun clean = Main(std::nullopt);
    for (const KeptSeed& kept : kMainSeeds) {
        SCOPED_TRACE(testing::Message() << "seed " << kept.seed << ": " << kept.why);
        watchdog.Watch("Main CPU load with kept chaos seed " + std::to_string(kept.seed));
        const Verdict verdict = vx9kr::test::JudgeMainRun(
            Main(Chaos(kept.seed, CMainCpuProtocol::REPLY_TIMEOUT_MS)), clean, pgm);
        EXPECT_EQ(verdict.fault, "");
        EXPECT_TRUE(verdict.gap.empty() || verdict.gap == kept.gap) << verdict.gap;
    }
}

}  // namespace
