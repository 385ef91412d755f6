/*
 * Drives whole Main CPU loads through CLoadSequence against a simulated main CPU boot loader. Each
 * test checks the texts and bar positions reported, the requests the device received, its memory,
 * the virtual time spent, and that the ports are closed afterwards. The fixture builds the device,
 * simulator service and link on the first run and keeps them, so a second run in the same test
 * talks to the same device and its request log grows across both runs. Tables of cases cover how
 * regions split into Load Data requests and which text and outcome each failing step gives. They
 * also cover how a SHA256SUMS list beside the image decides whether the image may reach the ports.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "coreflash/engine/LoadSequence.h"
#include "harness/TempFolder.h"
#include "platform/Paths.h"
#include "platform/Sha256.h"
#include "platform/VirtualClock.h"
#include "platform/midi/simulator/SimulatorService.h"
#include "sim/main/MainCpuModel.h"
#include "tests/coreflash/PgmBuilder.h"
#include "tests/coreflash/RecordingLoadReporter.h"

namespace {

using vx9kr::sim::MainCpuRequest;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kComplete = "Complete! Please, restart.";

// A small image: four pages, pages 0, 1 and 3 present, two regions of two pages each; the absent
// page 2 travels as FF bytes.
PgmBuilder TwoRegionImage() {
    PgmBuilder pgm;
    pgm.blockSize = 0x1000;
    pgm.pages = {{0, PgmBuilder::Page(1)}, {1, PgmBuilder::Page(2)}, {3, PgmBuilder::Page(4)}};
    return pgm;
}

// Whole Main CPU loads against the simulated boot loader, in virtual time: the five seconds after
// the ports open cost nothing.
class LoadSequenceTest : public testing::Test {
  protected:
    // Keeps the built bytes in image and loads them from main.pgm in the temporary folder.
    void Run(const PgmBuilder& pgm) {
        image = pgm.Build();
        RunFile(folder.Write("main.pgm", image));
    }
    void RunFile(const std::filesystem::path& file) {
        // Each part is made only if absent, so a test can set behaviour or make its own parts
        // before the first run, and a later run reuses them.
        if (!device)
            device = std::make_shared<vx9kr::sim::MainCpuModel>(behaviour);
        if (!service)
            service = std::make_unique<vx9kr::midi::SimulatorService>(clock, device);
        if (!link)
            link = std::make_unique<CMainCpuLink>(*service, clock);
        // The two zeros are what PortsThatCannotOpenFailTheRun replaces with -1 and 0 to make the
        // opening fail.
        outcome = sequence.Run(file, 0, 0, *link, report);
    }

    std::vector<MainCpuRequest> Requests() const {
        std::vector<MainCpuRequest> requests;
        // Records without a decoded request are skipped, so the list holds requests only.
        for (const auto& record : device->Requests())
            if (record.request)
                requests.push_back(*record.request);
        return requests;
    }
    std::optional<MainCpuRequest> LastRequestButAcknowledges() const {
        const auto requests = Requests();
        // Searching from the end past acknowledges finds the last request of any other kind; the
        // result is nullopt when there is none.
        const auto last = std::find_if(requests.rbegin(), requests.rend(), [](MainCpuRequest r) {
            return r != MainCpuRequest::ProgressAcknowledge;
        });
        if (last == requests.rend())
            return std::nullopt;
        return *last;
    }
    std::size_t Count(MainCpuRequest kind) const {
        const auto requests = Requests();
        return static_cast<std::size_t>(std::count(requests.begin(), requests.end(), kind));
    }

    // Both ports can be opened again: the run has closed them.
    bool PortsClosed() {
        auto output = service->OpenOutput(0, [](vx9kr::midi::SendOutcome) {});
        auto input = service->OpenInput(0, [](const vx9kr::midi::ReceivedBuffer&) {});
        return output && input;
    }

    // The device holds, at each region's address, the image's bytes for it.
    void ExpectRegionsInMemory(const PgmBuilder& pgm) const {
        const Bytes memory = device->Memory();
        const std::pair<std::uint32_t, std::uint32_t> regions[] = {
            {pgm.region1Address, pgm.region1Size}, {pgm.region2Address, pgm.region2Size}};
        for (const auto& [address, size] : regions) {
            const Bytes expected = pgm.ImageAt(address, size);
            // Takes the memory at each region's address for the region's size; an empty region
            // compares two empty ranges.
            const Bytes loaded(memory.begin() + address, memory.begin() + address + size);
            EXPECT_EQ(loaded, expected) << "region at " << address;
        }
    }

    vx9kr::VirtualClock clock;
    vx9kr::sim::MainCpuBehaviour behaviour;
    std::shared_ptr<vx9kr::sim::MainCpuModel> device;
    std::unique_ptr<vx9kr::midi::SimulatorService> service;
    std::unique_ptr<CMainCpuLink> link;
    CLoadSequence sequence{clock};
    std::optional<LoadOutcome> outcome;
    RecordingLoadReporter report;
    vx9kr::test::TempFolder folder;
    Bytes image;
};

TEST_F(LoadSequenceTest, TwoRegionsAreLoadedInstalledAndVerified) {
    const PgmBuilder pgm = TwoRegionImage();
    Run(pgm);

    // Within each region the bar shows 0% before the first block and 50% before the second of its
    // two blocks.
    EXPECT_EQ(report.texts,
              (std::vector<std::string>{
                  "File reading....", "Device open....", "Copying....", "Loading.... (  0%)",
                  "Loading.... ( 50%)", "Loading.... (  0%)", "Loading.... ( 50%)",
                  "Uninstalling....", "Installing....", "Verifying....", kComplete}));
    EXPECT_EQ(outcome, LOAD_COMPLETE);
    ExpectRegionsInMemory(pgm);
    // Two blocks of 4096 bytes in each region, two Load Data of 2048 bytes in each block.
    EXPECT_EQ(Count(MainCpuRequest::LoadData), 8u);
    EXPECT_EQ(Count(MainCpuRequest::Uninstall), 2u);
    EXPECT_EQ(Count(MainCpuRequest::Install), 2u);
    EXPECT_EQ(Count(MainCpuRequest::Verify), 2u);
    // The run ends with range and position both at 1.
    EXPECT_EQ(report.range, 1);
    EXPECT_EQ(report.position, 1);
    // The five seconds waited after the ports open pass on the virtual clock.
    EXPECT_GE(clock.Now(), std::chrono::seconds(5));
    EXPECT_TRUE(PortsClosed());
}

TEST_F(LoadSequenceTest, TheRunKeepsToItsOrderOfRequests) {
    Run(TwoRegionImage());
    using R = MainCpuRequest;
    std::vector<R> expected{R::GetModelName, R::SelectDevice, R::SetRange, R::Copy};
    // Copy reports its progress, one acknowledge for each report.
    const auto requests = Requests();
    // The acknowledges that follow the first four requests, however many Copy's reports produced,
    // join the expected prefix.
    std::size_t at = expected.size();
    while (at < requests.size() && requests[at] == R::ProgressAcknowledge)
        expected.push_back(requests[at++]);
    // At least one acknowledge must have followed Copy.
    EXPECT_GT(expected.size(), 4u);
    ASSERT_GE(requests.size(), expected.size());
    EXPECT_EQ(std::vector<R>(requests.begin(), requests.begin() + expected.size()), expected);
    // Verify is the last request sent.
    EXPECT_EQ(requests.back(), R::Verify);
}

struct RegionCase {
    const char* name;
    std::uint32_t region1Size, region2Size;
    std::size_t loads;
    std::size_t operationsPerKind;  // Uninstall, Install and Verify each
};

class LoadSequenceRegionsTest : public LoadSequenceTest,
                                public testing::WithParamInterface<RegionCase> {};

TEST_P(LoadSequenceRegionsTest, SendsOnlyWhatTheRegionsHold) {
    PgmBuilder pgm = TwoRegionImage();
    pgm.region1Size = GetParam().region1Size;
    pgm.region2Size = GetParam().region2Size;
    Run(pgm);

    EXPECT_EQ(report.status, kComplete);
    EXPECT_EQ(outcome, LOAD_COMPLETE);
    ExpectRegionsInMemory(pgm);
    EXPECT_EQ(Count(MainCpuRequest::LoadData), GetParam().loads);
    EXPECT_EQ(Count(MainCpuRequest::Uninstall), GetParam().operationsPerKind);
    EXPECT_EQ(Count(MainCpuRequest::Install), GetParam().operationsPerKind);
    EXPECT_EQ(Count(MainCpuRequest::Verify), GetParam().operationsPerKind);
    EXPECT_EQ(Count(MainCpuRequest::Copy), 1u);
    EXPECT_TRUE(PortsClosed());
}

// In PartOfABlock, region1's 100 bytes fit one Load Data in one block. Region2's 4097 bytes make a
// whole block of two Load Data and a one-byte block with one more, four in all. Both regions hold
// bytes, so each operation runs twice. None sends no data and no operation, yet Copy still goes
// out once.
INSTANTIATE_TEST_SUITE_P(Regions, LoadSequenceRegionsTest,
                         testing::Values(RegionCase{"OnlyTheFirst", 8192, 0, 4, 1},
                                         RegionCase{"OnlyTheSecond", 0, 8192, 4, 1},
                                         RegionCase{"None", 0, 0, 0, 0},
                                         RegionCase{"PartOfABlock", 100, 4097, 4, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadSequenceTest, ARegionOfThreeBlocksAndABitShowsItsPercentagesBeforeEachBlock) {
    PgmBuilder pgm;
    pgm.blockSize = 0x10000;
    pgm.imageSize = 0x40000;
    pgm.region1Address = 0;
    pgm.region1Size = 3 * 0x10000 + 100;
    pgm.region2Size = 0;
    // Every fifth of the 64 pages is present, 13 in all, so the region mixes present pages and FF.
    for (std::uint32_t page = 0; page < 0x40; page += 5)
        pgm.pages[page] = PgmBuilder::Page(static_cast<std::uint8_t>(page));
    Run(pgm);

    std::vector<std::string> loading;
    for (const std::string& text : report.texts)
        if (text.rfind("Loading", 0) == 0)
            loading.push_back(text);
    // Before each block the percentage is (size - remaining) * 100 / size, rounded down. With size
    // 196708, 65536 loaded gives 33, and 196608 loaded, shown before the last 100 bytes, gives 99.
    EXPECT_EQ(loading, (std::vector<std::string>{"Loading.... (  0%)", "Loading.... ( 33%)",
                                                 "Loading.... ( 66%)", "Loading.... ( 99%)"}));
    // 32 Load Data of 2048 bytes for each whole block, one for the last 100 bytes.
    EXPECT_EQ(Count(MainCpuRequest::LoadData), 3u * 32u + 1u);
    EXPECT_EQ(report.status, kComplete);
    ExpectRegionsInMemory(pgm);
}

TEST(LoadingPercentTest, IsRightForRegionsOfAnySize) {
    struct Case {
        std::uint32_t size, remaining;
        unsigned percent;
    };
    // 32-bit arithmetic would wrap from about 42 MB on: 0x3000000 * 100 > 2^32.
    const Case cases[] = {{400, 400, 0},
                          {400, 1, 99},
                          {0x10000 * 3 + 100, 100, 99},
                          {0x4000000, 0x1000000, 75},
                          {0xFFFFFFFF, 1, 99},
                          {0xFFFFFFFF, 0x80000000, 49}};
    // Each case follows the same rule: 1 remaining of 400 gives 399 * 100 / 400 = 99, and
    // 0x7FFFFFFF done of 0xFFFFFFFF gives 49, just under half.
    for (const Case& c : cases)
        EXPECT_EQ(CLoadSequence::LoadingPercent(c.size, c.remaining), c.percent)
            << c.size << " " << c.remaining;
}

struct FailureCase {
    const char* name;
    // Changes the device's behaviour or the image before the run.
    void (*arrange)(vx9kr::sim::MainCpuBehaviour&, PgmBuilder&);
    LoadOutcome outcome;
    const char* text;
    // The failing step's request: nothing but the acknowledges of its progress reports goes out
    // after it.
    MainCpuRequest lastRequest;
};

void Fails(vx9kr::sim::MainCpuBehaviour& device, MainCpuRequest request,
           std::optional<std::size_t> occurrence = std::nullopt) {
    // The cases pass 0 for the first Uninstall and 1 for the second; the occurrence may also be
    // left unset.
    device.failures.push_back({request, occurrence});
}

// With silentFrom at 0 the device answers nothing from its first request on, so even the model
// name goes unanswered. The model name must match exactly in case and length. A refused SetRange
// is reported as a failed Copy.
const FailureCase kFailures[] = {
    {"ModelNameUnanswered", [](auto& device, auto&) { device.silentFrom = 0; },
     LOAD_FAILED_GET_MODEL_NAME, "Get model name failed!!", MainCpuRequest::GetModelName},
    {"ModelNameInOtherCase", [](auto&, auto& pgm) { pgm.modelName = "vx9kr"; },
     LOAD_FAILED_COMPARE_MODEL_NAME, "Compare model name error!!", MainCpuRequest::GetModelName},
    {"ModelNameLonger", [](auto&, auto& pgm) { pgm.modelName = "VX9KR2"; },
     LOAD_FAILED_COMPARE_MODEL_NAME, "Compare model name error!!", MainCpuRequest::GetModelName},
    // The device's name cut to the 15 characters of its room would read as the file's.
    {"DeviceNameLongerThanItsRoom",
     [](auto& device, auto& pgm) {
         device.modelName = "VX9KR-EXTENDED-2";
         pgm.modelName = "VX9KR-EXTENDED-";
     },
     LOAD_FAILED_COMPARE_MODEL_NAME, "Compare model name error!!", MainCpuRequest::GetModelName},
    {"OtherSelector", [](auto&, auto& pgm) { pgm.selector = 0x13; }, LOAD_FAILED_SELECT_DEVICE,
     "Select Device failed!!", MainCpuRequest::SelectDevice},
    {"CopyRefused", [](auto& device, auto&) { Fails(device, MainCpuRequest::Copy); },
     LOAD_FAILED_COPY, "Copy failed!!", MainCpuRequest::Copy},
    {"RangeRefused", [](auto& device, auto&) { Fails(device, MainCpuRequest::SetRange); },
     LOAD_FAILED_COPY, "Copy failed!!", MainCpuRequest::SetRange},
    {"LoadRefused", [](auto& device, auto&) { Fails(device, MainCpuRequest::LoadData, 2); },
     LOAD_FAILED_LOAD, "Load failed!!", MainCpuRequest::LoadData},
    {"FirstUninstallRefused",
     [](auto& device, auto&) { Fails(device, MainCpuRequest::Uninstall, 0); },
     LOAD_FAILED_UNINSTALL_1, "Uninstall failed(1)!!", MainCpuRequest::Uninstall},
    {"SecondUninstallRefused",
     [](auto& device, auto&) { Fails(device, MainCpuRequest::Uninstall, 1); },
     LOAD_FAILED_UNINSTALL_2, "Uninstall failed(2)!!", MainCpuRequest::Uninstall},
    {"UninstallOfTheOnlySecondRegionRefused",
     [](auto& device, auto& pgm) {
         // With region1 empty its Uninstall is skipped, so the only Uninstall sent belongs to
         // region2 and is reported as failure (2).
         pgm.region1Size = 0;
         Fails(device, MainCpuRequest::Uninstall);
     },
     LOAD_FAILED_UNINSTALL_2, "Uninstall failed(2)!!", MainCpuRequest::Uninstall},
    {"SecondInstallRefused", [](auto& device, auto&) { Fails(device, MainCpuRequest::Install, 1); },
     LOAD_FAILED_INSTALL, "Install failed!!", MainCpuRequest::Install},
};

class LoadSequenceFailureTest : public LoadSequenceTest,
                                public testing::WithParamInterface<FailureCase> {};

TEST_P(LoadSequenceFailureTest, EndsWithItsTextNothingSentAfterAndThePortsClosed) {
    PgmBuilder pgm = TwoRegionImage();
    // arrange alters behaviour before Run makes the device from it, and alters the image before it
    // is built.
    GetParam().arrange(behaviour, pgm);
    Run(pgm);

    EXPECT_EQ(outcome, GetParam().outcome);
    EXPECT_EQ(report.status, GetParam().text);
    EXPECT_EQ(report.texts.back(), GetParam().text);
    // Only acknowledges may have followed the failing request.
    EXPECT_EQ(LastRequestButAcknowledges(), GetParam().lastRequest);
    EXPECT_TRUE(PortsClosed());
}

TEST_F(LoadSequenceTest, AVerifyUnansweredShowsVerifyError) {
    const PgmBuilder pgm = TwoRegionImage();
    Run(pgm);
    const auto requests = Requests();
    const auto firstVerify = std::find(requests.begin(), requests.end(), MainCpuRequest::Verify);
    ASSERT_NE(firstVerify, requests.end());

    // The first run completed and logged its records. Adding the position of the first Verify aims
    // the silence at the second run's first Verify, since that run sends the same requests in the
    // same order.
    behaviour.silentFrom = device->Requests().size() + (firstVerify - requests.begin());
    // The device already exists and RunFile does not make it again, so the new limit reaches it
    // through ChangeBehaviour.
    device->ChangeBehaviour([&](auto& knobs) { knobs.silentFrom = behaviour.silentFrom; });
    // A fresh recorder, so the status reflects the second run only.
    report = RecordingLoadReporter{};
    Run(pgm);
    EXPECT_EQ(outcome, LOAD_FAILED_VERIFY);
    EXPECT_EQ(report.status, "Verify error!!");
    EXPECT_TRUE(PortsClosed());
}

INSTANTIATE_TEST_SUITE_P(Steps, LoadSequenceFailureTest, testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadSequenceTest, AFailedCopyHasSentNoImageByte) {
    Fails(behaviour, MainCpuRequest::Copy);
    Run(TwoRegionImage());
    EXPECT_EQ(report.status, "Copy failed!!");
    EXPECT_EQ(Count(MainCpuRequest::LoadData), 0u);
    // Memory is still all FF, so no image byte was written.
    EXPECT_EQ(device->Memory(), Bytes(behaviour.memorySize, 0xFF));
}

TEST_F(LoadSequenceTest, ASilentDeviceCostsOneTimeLimitPerStep) {
    behaviour.silentFrom = 3;  // from the Copy request on
    Run(TwoRegionImage());
    EXPECT_EQ(report.status, "Copy failed!!");
    // SetRange is answered; Copy then waits out one 5000 ms limit on top of the five seconds after
    // the ports open, and the run stops without another attempt.
    EXPECT_EQ(clock.Now(), std::chrono::seconds(5) + std::chrono::milliseconds(5000));
}

TEST_F(LoadSequenceTest, AFileThatCannotBeReadFailsBeforeAnyPortOpens) {
    device = std::make_shared<vx9kr::sim::MainCpuModel>(behaviour);
    service = std::make_unique<vx9kr::midi::SimulatorService>(clock, device);
    // The output is held open before the run, so a run that reached the ports would find one
    // already in use; the run must stop at the file first.
    auto output = service->OpenOutput(0, [](vx9kr::midi::SendOutcome) {});
    RunFile(folder.Path() / "missing.pgm");

    EXPECT_EQ(outcome, LOAD_FAILED_FILE_NOT_FOUND);
    EXPECT_EQ(report.texts, (std::vector<std::string>{"File reading....", "File not found!!"}));
    // The failed file read leaves range 2 and position 0.
    EXPECT_EQ(report.range, 2);
    EXPECT_EQ(report.position, 0);
    // No request and no virtual time: the device was never spoken to.
    EXPECT_TRUE(device->Requests().empty());
    EXPECT_EQ(clock.Now(), vx9kr::Clock::Duration(0));
}

TEST_F(LoadSequenceTest, ABrokenFileFailsBeforeAnyPortOpens) {
    PgmBuilder pgm = TwoRegionImage();
    // Page 1 is given checksum 0.
    pgm.wrongChecksums[1] = 0;
    Run(pgm);
    EXPECT_EQ(outcome, LOAD_FAILED_FILE_FORMAT);
    EXPECT_EQ(report.status, "File format error!!");
    EXPECT_TRUE(device->Requests().empty());
    EXPECT_EQ(clock.Now(), vx9kr::Clock::Duration(0));
}

TEST_F(LoadSequenceTest, PortsThatCannotOpenFailTheRun) {
    device = std::make_shared<vx9kr::sim::MainCpuModel>(behaviour);
    service = std::make_unique<vx9kr::midi::SimulatorService>(clock, device);
    link = std::make_unique<CMainCpuLink>(*service, clock);
    image = TwoRegionImage().Build();
    // -1 in place of the first 0 makes opening the ports fail.
    EXPECT_EQ(sequence.Run(folder.Write("main.pgm", image), -1, 0, *link, report),
              LOAD_FAILED_OPEN_DEVICE);
    EXPECT_EQ(report.texts, (std::vector<std::string>{"File reading....", "Device open....",
                                                      "Device open failed!!"}));
    EXPECT_EQ(report.range, 5);
    // The run still closes whatever it opened.
    EXPECT_TRUE(PortsClosed());
}

TEST_F(LoadSequenceTest, TheNextRunAfterAFailureStartsFromTheFile) {
    // The first Install is refused in the first run; the second run completes.
    Fails(behaviour, MainCpuRequest::Install, 0);
    const PgmBuilder pgm = TwoRegionImage();
    Run(pgm);
    ASSERT_EQ(report.status, "Install failed!!");
    report = RecordingLoadReporter{};
    Run(pgm);
    EXPECT_EQ(report.texts.front(), "File reading....");
    // The second run starts afresh at the file-reading step, at position 0.
    EXPECT_EQ(report.positions.front(), 0);
    EXPECT_EQ(report.status, kComplete);
}

TEST_F(LoadSequenceTest, TheFiveSecondsCountOnTheBarBeforeTheModelNameIsAsked) {
    Run(TwoRegionImage());
    // File reading 0, 1, 2; device open 0 and a position for each second.
    const std::vector<int> first(report.positions.begin(), report.positions.begin() + 9);
    EXPECT_EQ(first, (std::vector<int>{0, 1, 2, 0, 1, 2, 3, 4, 5}));
}

}  // namespace

namespace {

// The kit's layout: the image in Data/Main/, a SHA256SUMS in Data/ as sha256sum writes it.
struct ImageCheckCase {
    const char* name;
    // The list's text for the image's bytes as built; nothing for no list.
    std::optional<std::string> (*list)(const Bytes& built);
    // What becomes of the file after the list was made.
    void (*change)(Bytes& file);
    LoadOutcome outcome;
    // What the run says of the file on refusal; LIST stands for the list's path.
    const char* why;
};

void PrintTo(const ImageCheckCase& c, std::ostream* out) {
    *out << c.name;
}

std::string Listed(const Bytes& bytes, const std::string& path) {
    // The line sha256sum writes in text mode: hex digest, two spaces, path, newline.
    return vx9kr::DigestToHex(vx9kr::Sha256Of(bytes)) + "  " + path + "\n";
}

class ImageCheckTest : public LoadSequenceTest,
                       public testing::WithParamInterface<ImageCheckCase> {};

TEST_P(ImageCheckTest, OnlyAnImageTheListVouchesForReachesThePorts) {
    const Bytes built = TwoRegionImage().Build();
    std::filesystem::create_directories(folder.Path() / "Data" / "Main");
    // When the case gives a list, it is written as Data/SHA256SUMS beside the Main folder, and the
    // paths in it are relative to Data.
    if (const std::optional<std::string> list = GetParam().list(built))
        folder.Write("Data/SHA256SUMS", {list->begin(), list->end()});
    Bytes file = built;
    // The change comes after the list was made from the built bytes.
    GetParam().change(file);
    RunFile(folder.Write("Data/Main/vx9kr100.pgm", file));

    EXPECT_EQ(outcome, GetParam().outcome);
    if (GetParam().outcome == LOAD_COMPLETE) {
        ExpectRegionsInMemory(TwoRegionImage());
        return;
    }
    // A refusal reports the outcome's own text, sends no request and spends no virtual time, so
    // the check runs before the ports open.
    EXPECT_EQ(report.status, LoadOutcomeText(GetParam().outcome));
    EXPECT_TRUE(device->Requests().empty());
    EXPECT_EQ(clock.Now(), vx9kr::Clock::Duration(0));
    std::string why = GetParam().why;
    if (const std::size_t at = why.find("LIST"); at != std::string::npos)
        why.replace(at, 4, vx9kr::PathToText(folder.Path() / "Data" / "SHA256SUMS"));
    EXPECT_EQ(sequence.FileCheck().Error(), why);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ImageCheckTest,
    testing::Values(
        ImageCheckCase{"no_list", [](const Bytes&) { return std::optional<std::string>(); },
                       [](Bytes&) {}, LOAD_COMPLETE, ""},
        ImageCheckCase{"kit_list_matching",
                       [](const Bytes& built) {
                           // A list that also names other files, and uses a backslash separator,
                           // still matches the image.
                           return std::optional(Listed({1, 2, 3}, "LCD/qrx41m.bin") +
                                                Listed(built, "Main\\vx9kr100.pgm"));
                       },
                       [](Bytes&) {}, LOAD_COMPLETE, ""},
        // A byte of the header that the image's own checks do not read.
        ImageCheckCase{
            "byte_changed",
            [](const Bytes& built) { return std::optional(Listed(built, "Main/vx9kr100.pgm")); },
            [](Bytes& file) { file[90] ^= 0x01; }, LOAD_FAILED_FILE_CHECK,
            "'Main/vx9kr100.pgm' does not match SHA256SUMS."},
        ImageCheckCase{
            "not_listed",
            [](const Bytes& built) { return std::optional(Listed(built, "Main/vx9kr101.pgm")); },
            [](Bytes&) {}, LOAD_FAILED_FILE_CHECK,
            "'Main/vx9kr100.pgm' is not listed in SHA256SUMS."},
        ImageCheckCase{"malformed_line",
                       [](const Bytes& built) {
                           return std::optional(Listed(built, "Main/vx9kr100.pgm") + "\n" +
                                                Listed(built, "Main/vx9kr100.pgm").substr(1));
                       },
                       [](Bytes&) {}, LOAD_FAILED_FILE_CHECK, "'LIST' line 3 unreadable."},
        // Judged by its list before the image's own checks could call it malformed: the operator
        // learns that the file is damaged.
        ImageCheckCase{
            "cut_short",
            [](const Bytes& built) { return std::optional(Listed(built, "Main/vx9kr100.pgm")); },
            [](Bytes& file) { file.pop_back(); }, LOAD_FAILED_FILE_CHECK,
            "'Main/vx9kr100.pgm' does not match SHA256SUMS."}),
    [](const testing::TestParamInfo<ImageCheckCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
