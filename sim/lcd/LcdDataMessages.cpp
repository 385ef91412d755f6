/*
 * Reads the download block and file checksum messages as the device does, each returning the
 * decoded value or a Failure carrying the refusal text. A block is checked as a frame first (every
 * byte 7-bit, the payload's sum a multiple of 128), then its hex count and offset, then the 8-to-7
 * packed data. The checksum message is a fixed 20 hex digits. LcdFileSum gives the wrapping 16-bit
 * sum of a file's bytes.
 */
#include "sim/lcd/LcdDataMessages.h"

#include <algorithm>

#include "protocol/SysExPacking.h"
#include "sim/DeviceData.h"

namespace vx9kr::sim {

namespace {

constexpr std::size_t kBlockHeaderDigits = 12;  // "%04X%08X": count, offset
constexpr std::size_t kChecksumDigits = 20;     // "%08X%08X%04X": 0, size, sum

}  // namespace

Result<LcdBlock> DecodeLcdBlock(std::span<const std::uint8_t> payload, std::size_t received) {
    // Twelve header digits plus the final byte, so the header subspans below stay inside the
    // payload.
    if (payload.size() < kBlockHeaderDigits + 1)
        return Failure{"Block too short"};
    // The frame first: every byte 7-bit and the whole payload summing to a multiple of 128.
    if (std::any_of(payload.begin(), payload.end(), [](std::uint8_t b) { return b >= 0x80; }))
        return Failure{"Data byte above 7F"};
    unsigned sum = 0;
    for (const std::uint8_t b : payload)
        sum += b;
    // The last byte makes the total a multiple of 128: a sum of 384 passes and 385 is refused.
    if (sum % 128 != 0)
        return Failure{"Block checksum error"};
    const auto count = ParseHexDigits(payload.first(4));
    const auto offset = ParseHexDigits(payload.subspan(4, 8));
    if (!count || !offset)
        return Failure{"Bad hex digit"};
    // Four hex digits could reach FFFF, but the device takes only 1 to kLcdMaxBlock bytes.
    if (*count < 1 || *count > kLcdMaxBlock)
        return Failure{"Bad block size"};
    // A resent, skipped or overlapping block is refused because it does not start exactly at
    // `received`.
    if (*offset != received)
        return Failure{"Bad offset"};
    // The packed data lies between the header and the final byte: a 30-byte payload leaves 17
    // packed bytes.
    const auto packed =
        payload.subspan(kBlockHeaderDigits, payload.size() - kBlockHeaderDigits - 1);
    if (packed.size() != PackedLength(*count))
        return Failure{"Bad block length"};
    auto raw = UnpackSevenBit(packed, *count);
    if (!raw)
        return Failure{"Bad top bits"};
    return LcdBlock{*offset, std::move(*raw)};
}

Result<LcdFileChecksum> DecodeLcdFileChecksum(std::span<const std::uint8_t> payload) {
    if (payload.size() != kChecksumDigits)
        return Failure{"Bad checksum length"};
    const auto zero = ParseHexDigits(payload.first(8));
    const auto size = ParseHexDigits(payload.subspan(8, 8));
    const auto sum = ParseHexDigits(payload.subspan(16, 4));
    if (!zero || !size || !sum)
        return Failure{"Bad hex digit"};
    if (*zero != 0)
        return Failure{"Bad checksum header"};
    return LcdFileChecksum{*size, static_cast<std::uint16_t>(*sum)};
}

// Wraps modulo 65536: 300 bytes of FF total 76500, which gives 10964.
std::uint16_t LcdFileSum(std::span<const std::uint8_t> bytes) {
    std::uint16_t sum = 0;
    for (const std::uint8_t b : bytes)
        sum = static_cast<std::uint16_t>(sum + b);
    return sum;
}

}  // namespace vx9kr::sim
