#include "coreflash/engine/FirmwareImage.h"

#include <algorithm>
#include <fstream>
#include <new>
#include <numeric>

namespace {

// The model name and the version text share the header's first 21 bytes.
constexpr std::size_t MODEL_NAME_ROOM = 16;
constexpr std::size_t VERSION_OFFSET = 16;
constexpr std::size_t VERSION_LENGTH = 5;
// The header's other fields: the selector a byte, the rest big-endian 32-bit numbers.
constexpr std::size_t SELECTOR_OFFSET = 80;
constexpr std::size_t BLOCK_SIZE_OFFSET = 104;
constexpr std::size_t IMAGE_SIZE_OFFSET = 108;
constexpr std::size_t REGION1_ADDRESS_OFFSET = 112;
constexpr std::size_t REGION1_SIZE_OFFSET = 116;
constexpr std::size_t REGION2_ADDRESS_OFFSET = 120;
constexpr std::size_t REGION2_SIZE_OFFSET = 124;

std::uint32_t BigEndian(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
           std::uint32_t{p[3]};
}

// Text up to its first NUL, within nRoom bytes.
std::string TextAt(const std::uint8_t* p, std::size_t nRoom) {
    const auto* pEnd = std::find(p, p + nRoom, 0);
    return {reinterpret_cast<const char*>(p), static_cast<std::size_t>(pEnd - p)};
}

// A region ends inside the image; one of size 0 is absent and fits anywhere.
bool FitsInImage(std::uint32_t nAddress, std::uint32_t nSize, std::uint32_t nImageSize) {
    return nSize == 0 || std::uint64_t{nAddress} + nSize <= nImageSize;
}

// Shows the failure's text; the read ends there.
LoadOutcome Fail(CLoadReporter& reporter, LoadOutcome outcome) {
    reporter.SetStatusText(LoadOutcomeText(outcome));
    return outcome;
}

}  // namespace

bool CFirmwareImage::ReadImageFile(const std::filesystem::path& path, CLoadReporter& reporter) {
    return Read(path, reporter) == LOAD_COMPLETE;
}

LoadOutcome CFirmwareImage::Read(const std::filesystem::path& path, CLoadReporter& reporter) {
    return Read(path, reporter, [](const vx9kr::Sha256Digest&) { return true; });
}

LoadOutcome CFirmwareImage::Read(const std::filesystem::path& path, CLoadReporter& reporter,
                                 const Vouch& vouch) {
    Release();
    std::ifstream file(path, std::ios::binary);
    std::error_code error;
    const std::uintmax_t nLength = std::filesystem::file_size(path, error);
    if (!file || error) {
        return Fail(reporter, LOAD_FAILED_FILE_NOT_FOUND);
    }
    try {
        m_abFile.assign(static_cast<std::size_t>(nLength), 0);
    } catch (const std::bad_alloc&) {
        return Fail(reporter, LOAD_FAILED_FILE_MEMORY);
    }
    file.read(reinterpret_cast<char*>(m_abFile.data()), static_cast<std::streamsize>(nLength));
    if (static_cast<std::uintmax_t>(file.gcount()) != nLength) {
        return Fail(reporter, LOAD_FAILED_FILE_READ);
    }
    file.close();
    if (!vouch(vx9kr::Sha256Of(m_abFile))) {
        return Fail(reporter, LOAD_FAILED_FILE_CHECK);
    }
    reporter.SetProgressPos(1);

    // Everything the pages are read from must lie inside the file, before anything is reserved
    // for the image, whose size the header gives.
    if (!CheckLayout()) {
        return Fail(reporter, LOAD_FAILED_FILE_FORMAT);
    }
    // The pages are taken from the file's bytes as read: nothing writes them, so a working copy
    // of them would only hold the file's size once more while the run lasts.
    try {
        m_abImage.assign(m_nImageSize, 0xFF);
    } catch (const std::bad_alloc&) {
        return Fail(reporter, LOAD_FAILED_IMAGE_MEMORY);
    }

    const std::size_t nPages = m_nImageSize / PAGE_SIZE;
    const std::size_t nChecksums = m_abFile.size() - nPages;
    std::size_t nCursor = HEADER_SIZE + nPages;
    for (std::size_t i = 0; i < nPages; ++i) {
        if (m_abFile[HEADER_SIZE + i] == 0)
            continue;
        const auto itPage = m_abFile.cbegin() + static_cast<std::ptrdiff_t>(nCursor);
        std::copy(itPage, itPage + PAGE_SIZE,
                  m_abImage.begin() + static_cast<std::ptrdiff_t>(i * PAGE_SIZE));
        nCursor += PAGE_SIZE;
        const auto nSum =
            static_cast<std::uint8_t>(std::accumulate(itPage, itPage + PAGE_SIZE, 0u));
        if (static_cast<std::uint8_t>(~nSum) != m_abFile[nChecksums + i]) {
            return Fail(reporter, LOAD_FAILED_FILE_FORMAT);
        }
    }
    reporter.SetProgressPos(2);
    return LOAD_COMPLETE;
}

bool CFirmwareImage::CheckLayout() {
    if (m_abFile.size() < HEADER_SIZE)
        return false;
    const std::uint8_t* pHeader = m_abFile.data();
    m_strModelName = TextAt(pHeader, MODEL_NAME_ROOM);
    m_strVersion = TextAt(pHeader + VERSION_OFFSET, VERSION_LENGTH);
    m_nDeviceSelector = pHeader[SELECTOR_OFFSET];
    m_nBlockSize = BigEndian(pHeader + BLOCK_SIZE_OFFSET);
    m_nImageSize = BigEndian(pHeader + IMAGE_SIZE_OFFSET);
    m_nRegion1Address = BigEndian(pHeader + REGION1_ADDRESS_OFFSET);
    m_nRegion1Size = BigEndian(pHeader + REGION1_SIZE_OFFSET);
    m_nRegion2Address = BigEndian(pHeader + REGION2_ADDRESS_OFFSET);
    m_nRegion2Size = BigEndian(pHeader + REGION2_SIZE_OFFSET);

    // The selector travels as a SysEx data byte, which has no room for bit 7.
    if (m_nDeviceSelector >= 0x80 || m_nBlockSize == 0)
        return false;
    if (m_nImageSize > MAX_IMAGE_SIZE)
        return false;
    if (!FitsInImage(m_nRegion1Address, m_nRegion1Size, m_nImageSize) ||
        !FitsInImage(m_nRegion2Address, m_nRegion2Size, m_nImageSize)) {
        return false;
    }
    const std::uint64_t nPages = m_nImageSize / PAGE_SIZE;
    if (HEADER_SIZE + 2 * nPages > m_abFile.size())
        return false;
    m_nPresentPages = static_cast<std::size_t>(
        std::count_if(m_abFile.begin() + HEADER_SIZE,
                      m_abFile.begin() + static_cast<std::ptrdiff_t>(HEADER_SIZE + nPages),
                      [](std::uint8_t b) { return b != 0; }));
    return HEADER_SIZE + 2 * nPages + std::uint64_t{PAGE_SIZE} * m_nPresentPages <= m_abFile.size();
}

void CFirmwareImage::ShowLoadVersion(const std::filesystem::path& path, CLoadReporter& reporter) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return;
    std::uint8_t abHeader[HEADER_SIZE];
    file.read(reinterpret_cast<char*>(abHeader), HEADER_SIZE);
    if (file.gcount() != static_cast<std::streamsize>(HEADER_SIZE))
        return;
    reporter.SetStatusText("Load Version " + TextAt(abHeader + VERSION_OFFSET, VERSION_LENGTH));
}

std::uint16_t CFirmwareImage::RegionSum(std::uint32_t nAddress, std::uint32_t nSize) const {
    // An absent region may name any address, even one past the image.
    if (nSize == 0)
        return 0;
    const auto itFirst = m_abImage.begin() + nAddress;
    return static_cast<std::uint16_t>(std::accumulate(itFirst, itFirst + nSize, 0u));
}

void CFirmwareImage::Release() {
    m_abFile = {};
    m_abImage = {};
    m_nPresentPages = 0;
}
