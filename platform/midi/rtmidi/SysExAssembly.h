#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/midi/MidiService.h"

namespace vx9kr::midi {

// Joins the pieces in which RtMidi hands over a SysEx message. On WinMM RtMidi passes on each of
// its input buffers (1024 bytes) as the driver fills it, so a longer message comes in pieces: the
// first begins with F0, the last ends with F7, those between carry neither. The other services
// hand over whole messages, which pass through as they are.
class SysExAssembly {
  public:
    using Deliver = std::function<void(const ReceivedBuffer&)>;

    // A message that grows past `maxSize` bytes is handed on cut short, and the rest of it dropped.
    explicit SysExAssembly(std::size_t maxSize) : maxSize_(maxSize) {}

    // Takes the next piece from the service and hands on what is now whole, or cut short: a
    // message is cut short by a status byte other than a real-time one, or a new F0, before its
    // F7. Pieces that belong to no SysEx message are dropped; real-time bytes leave it unharmed.
    void Add(std::span<const std::uint8_t> piece, const Deliver& deliver);

  private:
    void HandOnCutShort(const Deliver& deliver);

    std::size_t maxSize_ = 0;
    std::vector<std::uint8_t> pending_;
    bool discarding_ = false;  // the message outgrew maxSize_ and was handed on; its rest goes
};

}  // namespace vx9kr::midi
