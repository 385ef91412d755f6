/*
 * Builds the synthetic firmware that the benchmarks hand the loaders, and writes it to disk.
 * LcdFileSet keeps the demonstration's file names but refills each file with DemoBytes at its
 * share of the requested total. MainImageFile assembles a 128-byte header, one flag byte per
 * 4096-byte page, the pages themselves and one checksum byte per page. AddToChecksumList appends
 * SHA-256 lines next to the written files.
 */
#include "bench/BenchFirmware.h"

#include <algorithm>
#include <fstream>

#include "platform/ChecksumList.h"
#include "platform/Sha256.h"
#include "sim/demo/DemoFirmware.h"
#include "sim/main/MainCpuBehaviour.h"

namespace vx9kr::bench {
namespace {

constexpr std::uint32_t kPageSize = 4096;
constexpr std::uint32_t kBlockSize = 0x10000;

// Writes the most significant byte first into bytes[at..at+3], which must exist: 0x10000 becomes
// 00 01 00 00.
void PutBigEndian(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

}  // namespace

std::map<std::string, Bytes> LcdFileSet(std::size_t total) {
    std::map<std::string, Bytes> files = sim::DemoLcdFiles("0200");
    std::size_t demoTotal = 0;
    for (const auto& [name, bytes] : files)
        demoTotal += bytes.size();
    std::uint32_t seed = 1;
    for (auto& [name, bytes] : files) {
        // Each file keeps its share of the demonstration's total, at least 16 bytes so the
        // four-byte tag fits. A file holding a tenth of the demo set gets 36000 of 360000. Integer
        // division can leave the sum just under total.
        const std::size_t size = std::max<std::size_t>(16, bytes.size() * total / demoTotal);
        bytes = sim::DemoBytes(size, seed++);
        if (name.ends_with(".pgm"))
            std::copy_n("TB3K", 4, bytes.begin());
    }
    return files;
}

Bytes MainImageFile(std::uint32_t imageSize) {
    // The header is zero except for the fields written below.
    Bytes file(128, 0);
    std::copy(sim::kMainCpuModelName.begin(), sim::kMainCpuModelName.end(), file.begin());
    std::copy_n("V9.99", 5, file.begin() + 16);
    file[80] = sim::kMainCpuSelector;
    PutBigEndian(file, 104, kBlockSize);
    PutBigEndian(file, 108, imageSize);
    PutBigEndian(file, 112, 0);
    PutBigEndian(file, 116, imageSize / 2);
    PutBigEndian(file, 120, imageSize / 2);
    PutBigEndian(file, 124, imageSize / 2);
    // Any remainder below a whole page is dropped: 1 MiB gives 256 pages.
    const std::uint32_t pages = imageSize / kPageSize;
    file.resize(file.size() + pages, 1);
    file.reserve(file.size() + std::size_t{pages} * (kPageSize + 1));
    Bytes checksums(pages);
    for (std::uint32_t page = 0; page < pages; ++page) {
        const Bytes bytes = sim::DemoBytes(kPageSize, page + 7);
        file.insert(file.end(), bytes.begin(), bytes.end());
        std::uint8_t sum = 0;
        for (std::uint8_t b : bytes)
            sum = static_cast<std::uint8_t>(sum + b);
        // The complement of the page's 8-bit byte sum.
        checksums[page] = static_cast<std::uint8_t>(~sum);
    }
    file.insert(file.end(), checksums.begin(), checksums.end());
    return file;
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void WriteFolder(const std::filesystem::path& folder, const std::map<std::string, Bytes>& files) {
    for (const auto& [name, bytes] : files)
        WriteFile(folder / name, bytes);
}

void AddToChecksumList(const std::filesystem::path& folder, const std::string& relative,
                       const Bytes& bytes) {
    // Opened for appending, so every call adds one line in the "digest  path" form that sha256sum
    // reads, and earlier lines stay.
    std::ofstream list(folder / kChecksumListName, std::ios::binary | std::ios::app);
    list << DigestToHex(Sha256Of(bytes)) << "  " << relative << "\n";
}

}  // namespace vx9kr::bench
