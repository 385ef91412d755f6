#include "sim/demo/DemoFirmware.h"

#include <algorithm>
#include <cstdint>

#include "sim/main/MainCpuBehaviour.h"

namespace vx9kr::sim {
namespace {

struct DemoFile {
    const char* stem;  // the name before the version, or the whole name when it has none
    const char* suffix;
    bool versioned;
    std::size_t size;
};

// About a hundred blocks in all, so that the progress bar, which steps once per percentage, fills
// as it does for real firmware.
constexpr DemoFile kLcdFiles[] = {
    {"qrx41m.bin", "", false, 25000}, {"kt4w", ".bin", true, 120000}, {"pix7", ".bin", true, 90000},
    {"fxt6", ".bin", true, 80000},    {"hq20", ".pgm", true, 45000},
};

constexpr std::size_t kHeaderSize = 128;
constexpr std::uint32_t kPageSize = 4096;

// Each version's bytes start from a seed of their own.
std::uint32_t VersionSeed(std::string_view version) {
    std::uint32_t seed = 0;
    for (const char c : version)
        seed = seed * 31 + static_cast<std::uint8_t>(c);
    return seed;
}

bool PagePresent(std::uint32_t page) {
    const std::uint32_t address = page * kPageSize;
    const auto endsRegion = [address](std::uint32_t start, std::uint32_t size) {
        return address >= start + size - 2 * kPageSize && address < start + size;
    };
    return address < kDemoRegion2Address + kDemoRegion2Size &&
           !endsRegion(kDemoRegion1Address, kDemoRegion1Size) &&
           !endsRegion(kDemoRegion2Address, kDemoRegion2Size);
}

void PutBigEndian(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// The first image's pages came from seed 100 on; other versions keep to that rule with an offset.
std::uint32_t PageSeed(std::string_view text, std::uint32_t page) {
    return (text == "V1.20" ? 100 : VersionSeed(text)) + page;
}

}  // namespace

Bytes DemoBytes(std::size_t size, std::uint32_t seed) {
    Bytes bytes(size);
    std::uint32_t state = seed * 2654435761u + 1;
    for (std::uint8_t& b : bytes) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

std::map<std::string, Bytes> DemoLcdFiles(std::string_view digits) {
    std::map<std::string, Bytes> files;
    // The first demonstration's files came from seeds 1 to 5; other versions keep to that rule.
    std::uint32_t seed = digits == "0200" ? 1 : VersionSeed(digits);
    for (const DemoFile& file : kLcdFiles) {
        const std::string name = file.versioned
                                     ? std::string(file.stem) + std::string(digits) + file.suffix
                                     : std::string(file.stem);
        Bytes bytes = DemoBytes(file.size, seed++);
        // The AD firmware carries its maker's old signature, which the update replaces.
        if (name.ends_with(".pgm"))
            std::copy_n("TB3K", 4, bytes.begin());
        files[name] = std::move(bytes);
    }
    return files;
}

Bytes DemoMainImage(std::string_view text) {
    Bytes image(kDemoImageSize, 0xFF);
    for (std::uint32_t page = 0; page < kDemoImageSize / kPageSize; ++page) {
        if (PagePresent(page)) {
            const Bytes bytes = DemoBytes(kPageSize, PageSeed(text, page));
            std::copy(bytes.begin(), bytes.end(), image.begin() + page * kPageSize);
        }
    }
    return image;
}

// Header, page map, the present pages, then each page's checksum: the complement of its 8-bit sum.
Bytes DemoMainImageFile(std::string_view text) {
    Bytes file(kHeaderSize, 0);
    const std::string_view name = kMainCpuModelName;
    std::copy(name.begin(), name.end(), file.begin());
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), 5), file.begin() + 16);
    file[80] = kMainCpuSelector;
    PutBigEndian(file, 104, kDemoBlockSize);
    PutBigEndian(file, 108, kDemoImageSize);
    PutBigEndian(file, 112, kDemoRegion1Address);
    PutBigEndian(file, 116, kDemoRegion1Size);
    PutBigEndian(file, 120, kDemoRegion2Address);
    PutBigEndian(file, 124, kDemoRegion2Size);
    const std::uint32_t pages = kDemoImageSize / kPageSize;
    for (std::uint32_t page = 0; page < pages; ++page)
        file.push_back(PagePresent(page) ? 1 : 0);
    const Bytes image = DemoMainImage(text);
    Bytes checksums(pages, 0);
    for (std::uint32_t page = 0; page < pages; ++page) {
        if (!PagePresent(page))
            continue;
        const auto first = image.begin() + page * kPageSize;
        file.insert(file.end(), first, first + kPageSize);
        std::uint8_t sum = 0;
        for (auto b = first; b != first + kPageSize; ++b)
            sum = static_cast<std::uint8_t>(sum + *b);
        checksums[page] = static_cast<std::uint8_t>(~sum);
    }
    file.insert(file.end(), checksums.begin(), checksums.end());
    return file;
}

}  // namespace vx9kr::sim
