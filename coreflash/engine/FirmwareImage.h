#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "coreflash/engine/LoadOutcome.h"
#include "coreflash/engine/LoadReporter.h"
#include "platform/Sha256.h"

// A Main CPU firmware file (.pgm) read, checked and laid out as the Main CPU's memory.
//
// The file: a 128-byte header (big-endian numbers), a page map with one byte per 4096-byte page of
// the image (nonzero: present), the present pages' data in page order, and at the very end one
// checksum byte per page, the complement of the page's 8-bit sum.
class CFirmwareImage {
  public:
    static constexpr std::size_t HEADER_SIZE = 128;
    static constexpr std::size_t PAGE_SIZE = 4096;
    // The largest image size a file may ask for. Neither the format nor the load bounds it below
    // 4 GiB: the header's size, the page map (two bytes of file per absent page) and the 32-bit
    // addresses of Set Range and Load Data let a file of 2 MB claim 0xFFFFF000 bytes of absent
    // pages, all of which would be reserved and filled before a single page is checked. The bound
    // therefore comes from the device: the Main CPU holds 4 MiB, and sixteen times that leaves
    // room for any larger memory a later model may have while keeping what a file can make the
    // kit reserve within what any PC that runs it has to spare.
    static constexpr std::uint32_t MAX_IMAGE_SIZE = 64 * 1024 * 1024;

    // Reads and checks the file and builds the image. On failure the status line already says
    // why. Progress: 1 once the file is in memory, 2 once every present page has passed its check
    // (the caller has set the range 0..2).
    bool ReadImageFile(const std::filesystem::path& path, CLoadReporter& reporter);
    // The same, saying how it ended: LOAD_COMPLETE when the image is ready, else the reading's
    // failure, whose text the status line shows.
    LoadOutcome Read(const std::filesystem::path& path, CLoadReporter& reporter);
    // The same for an image about to be loaded: its bytes, once read, are first put to `vouch`,
    // before anything of the file is believed, so a damaged file is refused as such
    // (LOAD_FAILED_FILE_CHECK) whatever else is wrong with it.
    using Vouch = std::function<bool(const vx9kr::Sha256Digest&)>;
    LoadOutcome Read(const std::filesystem::path& path, CLoadReporter& reporter,
                     const Vouch& vouch);

    // Shows the file's version as "Load Version %s", or nothing when its header cannot be read.
    static void ShowLoadVersion(const std::filesystem::path& path, CLoadReporter& reporter);

    // Gives back the buffers; the image is empty again.
    void Release();

    const std::string& ModelName() const { return m_strModelName; }
    // The five characters that ShowLoadVersion shows, up to a NUL among them.
    const std::string& VersionText() const { return m_strVersion; }
    std::uint8_t DeviceSelector() const { return m_nDeviceSelector; }
    std::uint32_t BlockSize() const { return m_nBlockSize; }
    std::uint32_t ImageSize() const { return m_nImageSize; }
    std::uint32_t Region1Address() const { return m_nRegion1Address; }
    std::uint32_t Region1Size() const { return m_nRegion1Size; }
    std::uint32_t Region2Address() const { return m_nRegion2Address; }
    std::uint32_t Region2Size() const { return m_nRegion2Size; }
    const std::vector<std::uint8_t>& Image() const { return m_abImage; }
    std::size_t PresentPages() const { return m_nPresentPages; }
    // The image bytes of a region added up modulo 65536, as Verify sends them.
    std::uint16_t RegionSum(std::uint32_t nAddress, std::uint32_t nSize) const;

  private:
    bool CheckLayout();

    std::vector<std::uint8_t> m_abFile;
    std::vector<std::uint8_t> m_abImage;
    std::string m_strModelName;
    std::string m_strVersion;
    std::uint8_t m_nDeviceSelector = 0;
    std::uint32_t m_nBlockSize = 0;
    std::uint32_t m_nImageSize = 0;
    std::uint32_t m_nRegion1Address = 0;
    std::uint32_t m_nRegion1Size = 0;
    std::uint32_t m_nRegion2Address = 0;
    std::uint32_t m_nRegion2Size = 0;
    std::size_t m_nPresentPages = 0;
};
