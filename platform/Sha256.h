#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace vx9kr {

using Sha256Digest = std::array<std::uint8_t, 32>;

// SHA-256 over bytes that may come in pieces of any size: the digest is the same however they are
// cut. Kept in the kit so that checking firmware needs no library the platforms do not all carry.
class Sha256 {
  public:
    void Add(std::span<const std::uint8_t> bytes);
    // The digest of everything added; the object then starts afresh, as if newly made.
    Sha256Digest Finish();

  private:
    void Compress(const std::uint8_t* block);

    std::array<std::uint32_t, 8> state_ = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                           0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::array<std::uint8_t, 64> block_{};
    std::size_t blockFill_ = 0;
    std::uint64_t totalBytes_ = 0;
};

Sha256Digest Sha256Of(std::span<const std::uint8_t> bytes);

// The digest as sha256sum writes it: 64 lowercase hexadecimal digits.
std::string DigestToHex(const Sha256Digest& digest);

}  // namespace vx9kr
