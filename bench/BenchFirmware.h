#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vx9kr::bench {

using Bytes = std::vector<std::uint8_t>;

// The five files of an LCD update with the demonstration's names and proportions, `total` bytes
// in all.
std::map<std::string, Bytes> LcdFileSet(std::size_t total);

// A Main CPU image file of `imageSize` bytes (a multiple of 64 KiB), every page present, in two
// regions of half the image each.
Bytes MainImageFile(std::uint32_t imageSize);

void WriteFile(const std::filesystem::path& path, const Bytes& bytes);
void WriteFolder(const std::filesystem::path& folder, const std::map<std::string, Bytes>& files);
// Adds `bytes`, to be found at `relative` below `folder`, to the SHA256SUMS in `folder`, as the kit
// lists its firmware: the runs measured check what they send, as an operator's do.
void AddToChecksumList(const std::filesystem::path& folder, const std::string& relative,
                       const Bytes& bytes);

}  // namespace vx9kr::bench
