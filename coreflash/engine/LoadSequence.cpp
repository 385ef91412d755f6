/*
 * Runs one Main CPU update from start to end: it reads and checks the image, opens the ports and
 * waits, checks and selects the model, then runs Copy, load, Uninstall, Install and Verify for the
 * regions. Run wraps RunSteps so that the link's Close and the image's Release follow every
 * return. Each step after the read fails through Fail, which puts the outcome's text on the status
 * line, so the caller and the operator learn the same outcome. A CMainCpuProtocol built for each
 * run carries every exchange over the caller's link.
 */
#include "coreflash/engine/LoadSequence.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/FileVerdict.h"

namespace {

// Room for "Loading.... (%3u%%)" with any unsigned value, plus the NUL.
constexpr std::size_t LOADING_TEXT_SIZE = 64;

// Shows a step's failure text; the run ends there.
LoadOutcome Fail(CLoadReporter& reporter, LoadOutcome outcome) {
    reporter.SetStatusText(LoadOutcomeText(outcome));
    return outcome;
}

}  // namespace

CLoadSequence::CLoadSequence(vx9kr::Clock& clock) : m_clock(clock) {}

LoadOutcome CLoadSequence::Run(const std::filesystem::path& path, int nOutDevice, int nInDevice,
                               CMainCpuLink& link, CLoadReporter& reporter) {
    const LoadOutcome outcome = RunSteps(path, nOutDevice, nInDevice, link, reporter);
    // Done here rather than at each early return in RunSteps, so no failing path leaves the ports
    // open or the image held.
    link.Close();
    m_image.Release();
    return outcome;
}

unsigned CLoadSequence::LoadingPercent(std::uint32_t nSize, std::uint32_t nRemaining) {
    if (nSize == 0)
        return 0;
    // Wide enough that (size - remaining) * 100 never wraps, for any 32-bit region.
    const std::uint64_t nSent = std::uint64_t{nSize} - nRemaining;
    // For example, a 10000-byte region with 5904 bytes left has sent 4096, and 409600 / 10000
    // gives 40.
    return static_cast<unsigned>(nSent * 100 / nSize);
}

LoadOutcome CLoadSequence::RunSteps(const std::filesystem::path& path, int nOutDevice,
                                    int nInDevice, CMainCpuLink& link, CLoadReporter& reporter) {
    reporter.SetProgressRange(2);
    reporter.SetProgressPos(0);
    reporter.SetStatusText("File reading....");
    // A verdict from an earlier run must not explain this run's refusal. The lambda below keeps
    // the latest verdict for FileCheck.
    m_fileCheck = {};
    const auto vouch = [&](const vx9kr::Sha256Digest& digest) {
        m_fileCheck = vx9kr::VouchedForByItsList(path, digest);
        return static_cast<bool>(m_fileCheck);
    };
    // A read failure is returned as Read gives it; Fail is not called for it here.
    if (const LoadOutcome read = m_image.Read(path, reporter, vouch); read != LOAD_COMPLETE)
        return read;

    // One bar step for each second of the settle wait: five steps over five seconds.
    reporter.SetProgressRange(SETTLE_SECONDS);
    reporter.SetProgressPos(0);
    reporter.SetStatusText("Device open....");
    if (!link.Open(nOutDevice, nInDevice))
        return Fail(reporter, LOAD_FAILED_OPEN_DEVICE);
    // The device needs these seconds after its ports open before it takes requests.
    for (int i = 1; i <= SETTLE_SECONDS; ++i) {
        reporter.SetProgressPos(i);
        m_clock.SleepMs(1000);
    }

    CMainCpuProtocol protocol(link, reporter);
    char szModelName[CMainCpuProtocol::MODEL_NAME_SIZE] = {};
    bool bNameCutShort = false;
    if (!protocol.GetModelName(szModelName, bNameCutShort))
        return Fail(reporter, LOAD_FAILED_GET_MODEL_NAME);
    // A name cut to its room may read as the file's and still be another model's.
    if (bNameCutShort || std::strcmp(szModelName, m_image.ModelName().c_str()) != 0)
        return Fail(reporter, LOAD_FAILED_COMPARE_MODEL_NAME);
    if (!protocol.SelectDevice(m_image.DeviceSelector()))
        return Fail(reporter, LOAD_FAILED_SELECT_DEVICE);

    const std::uint32_t nBlock = m_image.BlockSize();
    reporter.SetStatusText("Copying....");
    if (!protocol.RunOperation(MAIN_CMD_COPY, 0, m_image.ImageSize(), nBlock))
        return Fail(reporter, LOAD_FAILED_COPY);

    // LoadRegion runs for both regions even when one has size 0; its loop then sends nothing.
    // Uninstall, Install and Verify skip a zero-size region.
    const Region regions[] = {{m_image.Region1Address(), m_image.Region1Size()},
                              {m_image.Region2Address(), m_image.Region2Size()}};
    for (const Region& region : regions)
        if (!LoadRegion(protocol, reporter, region))
            return Fail(reporter, LOAD_FAILED_LOAD);

    reporter.SetStatusText("Uninstalling....");
    // Both regions are uninstalled before either is installed, and each has its own outcome, so
    // the trace tells which one failed.
    if (regions[0].size != 0 &&
        !protocol.RunOperation(MAIN_CMD_UNINSTALL, regions[0].address, regions[0].size, nBlock))
        return Fail(reporter, LOAD_FAILED_UNINSTALL_1);
    if (regions[1].size != 0 &&
        !protocol.RunOperation(MAIN_CMD_UNINSTALL, regions[1].address, regions[1].size, nBlock))
        return Fail(reporter, LOAD_FAILED_UNINSTALL_2);

    reporter.SetStatusText("Installing....");
    for (const Region& region : regions)
        if (region.size != 0 &&
            !protocol.RunOperation(MAIN_CMD_INSTALL, region.address, region.size, nBlock))
            return Fail(reporter, LOAD_FAILED_INSTALL);

    // One bar step covers all the Verify exchanges together.
    reporter.SetProgressRange(1);
    reporter.SetProgressPos(0);
    reporter.SetStatusText("Verifying....");
    for (const Region& region : regions)
        if (region.size != 0 && !protocol.Verify(region.address, region.size,
                                                 m_image.RegionSum(region.address, region.size)))
            return Fail(reporter, LOAD_FAILED_VERIFY);

    reporter.SetProgressPos(1);
    reporter.SetStatusText(LoadOutcomeText(LOAD_COMPLETE));
    return LOAD_COMPLETE;
}

bool CLoadSequence::LoadRegion(CMainCpuProtocol& protocol, CLoadReporter& reporter, Region region) {
    // The image is indexed by the device address itself, so a region at address A starts at byte A
    // of the image.
    const std::uint8_t* pImage = m_image.Image().data();
    char szLoading[LOADING_TEXT_SIZE] = {};
    std::uint32_t nAddress = region.address;
    std::uint32_t nRemaining = region.size;
    while (nRemaining != 0) {
        // A 10000-byte region with 4096-byte blocks goes as 4096, 4096 and 1808 bytes, shown at 0,
        // 40 and 81 per cent. LoadData splits each block further into messages.
        const std::uint32_t n = std::min(nRemaining, m_image.BlockSize());
        const unsigned nPercent = LoadingPercent(region.size, nRemaining);
        std::snprintf(szLoading, sizeof szLoading, "Loading.... (%3u%%)", nPercent);
        reporter.SetLoadingStatus(szLoading, nPercent);
        if (!protocol.LoadData(nAddress, pImage + nAddress, n))
            return false;
        nAddress += n;
        nRemaining -= n;
    }
    return true;
}
