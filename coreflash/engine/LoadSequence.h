#pragma once

#include <cstdint>
#include <filesystem>

#include "coreflash/engine/FirmwareImage.h"
#include "coreflash/engine/LoadOutcome.h"
#include "coreflash/engine/LoadReporter.h"
#include "coreflash/engine/MainCpuLink.h"
#include "coreflash/engine/MainCpuProtocol.h"
#include "platform/Clock.h"
#include "platform/Result.h"

// The whole Main CPU update that one press of Load sets going: read and check the image (against
// the SHA256SUMS of its folder or the folder above, where there is one), open the
// ports, give the device five seconds, check its model name, select it, Copy, load both regions
// block by block, Uninstall, Install and Verify each region. The first failing step shows its text
// and ends the run; the ports are closed and the image released on every path.
class CLoadSequence {
  public:
    static constexpr int SETTLE_SECONDS = 5;

    explicit CLoadSequence(vx9kr::Clock& clock);

    // The status line's last text says to the operator what the outcome says to the caller: its
    // LoadOutcomeText.
    LoadOutcome Run(const std::filesystem::path& path, int nOutDevice, int nInDevice,
                    CMainCpuLink& link, CLoadReporter& reporter);

    // Why the last run's image was refused as LOAD_FAILED_FILE_CHECK: the file and what its
    // SHA256SUMS says of it.
    const vx9kr::Result<void>& FileCheck() const { return m_fileCheck; }

    // Per cent of a region sent before its next block; always within 0..99 while bytes remain,
    // whatever the region's size.
    static unsigned LoadingPercent(std::uint32_t nSize, std::uint32_t nRemaining);

  private:
    struct Region {
        std::uint32_t address, size;
    };

    LoadOutcome RunSteps(const std::filesystem::path& path, int nOutDevice, int nInDevice,
                         CMainCpuLink& link, CLoadReporter& reporter);
    bool LoadRegion(CMainCpuProtocol& protocol, CLoadReporter& reporter, Region region);

    vx9kr::Clock& m_clock;
    CFirmwareImage m_image;
    vx9kr::Result<void> m_fileCheck;
};
