/*
 * Reads and builds frames of the shared SysEx layout; a parsed frame's payload is a view into the
 * message, so the message must outlive it.
 */
#include "sim/DeviceFrame.h"

#include <algorithm>

namespace vx9kr::sim {

std::optional<DeviceFrame> ParseDeviceFrame(std::span<const std::uint8_t> message) {
    if (message.size() < kFrameOverhead || message.back() != kSysExEnd)
        return std::nullopt;
    if (!std::equal(kFrameHeader.begin(), kFrameHeader.end(), message.begin()))
        return std::nullopt;
    // A ten-byte message yields a two-byte payload, bytes 7 and 8, ahead of the F7.
    return DeviceFrame{message[kCommandOffset], message[kCommandOffset + 1],
                       message.subspan(kPayloadOffset, message.size() - kFrameOverhead)};
}

Bytes MakeDeviceFrame(std::uint8_t first, std::uint8_t second,
                      std::span<const std::uint8_t> payload) {
    Bytes frame(kFrameHeader.begin(), kFrameHeader.end());
    frame.reserve(kFrameOverhead + payload.size());
    frame.push_back(first);
    frame.push_back(second);
    frame.insert(frame.end(), payload.begin(), payload.end());
    frame.push_back(kSysExEnd);
    return frame;
}

}  // namespace vx9kr::sim
