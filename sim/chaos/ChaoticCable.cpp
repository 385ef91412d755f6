/*
 * Sits between the host and a simulated device as a DeviceModel, drawing for each message whether
 * and how it is disturbed. Receive draws for a request, then hands the device a FaultyWire,
 * through which each reply sent by Send or SendLater takes its own draw before reaching the real
 * wire; a delayed request gives that wire a hold instead. Decide numbers the message, draws and
 * records its fault under mutex_, which also guards the generator, counters and log that Log and
 * EventCount read.
 */
#include "sim/chaos/ChaoticCable.h"

#include <cstdio>

namespace vx9kr::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One draw below this picks among the six CableFault values by their position in the enumeration.
constexpr std::uint64_t kFaultKinds = 6;

// Bytes 0 (F0) and the last (F7) stay: a cable that loses them cuts the message short, which is
// a fault of its own.
bool Damageable(std::span<const std::uint8_t> message, std::size_t at) {
    // Only bytes below 0x80 qualify, so a damaged byte is always a data byte turned into another
    // data byte.
    return at > 0 && at + 1 < message.size() && message[at] < 0x80;
}

Bytes Faulted(const CableEvent& event, std::span<const std::uint8_t> message) {
    // Keeps the first `at` bytes; Decide makes `at` at least 1, so F0 always stays and at least
    // the final byte is lost.
    if (event.fault == CableFault::CutShort)
        return {message.begin(), message.begin() + static_cast<std::ptrdiff_t>(event.at)};
    Bytes bytes(message.begin(), message.end());
    if (event.fault == CableFault::Damaged)
        bytes[event.at] = event.now;
    return bytes;
}

const char* FaultText(CableFault fault) {
    switch (fault) {
        case CableFault::Dropped:
            return "lost";
        case CableFault::DelayedPastLimit:
            return "delayed past the host's limit";
        case CableFault::DelayedWithinLimit:
            return "delayed within the host's limit";
        case CableFault::Duplicated:
            return "sent twice";
        case CableFault::CutShort:
            return "cut short";
        case CableFault::Damaged:
            return "damaged";
    }
    return "";
}

}  // namespace

std::string Describe(const CableEvent& event) {
    char text[160];
    const char* direction = event.direction == CableDirection::ToDevice ? "to device" : "to host";
    const int n = std::snprintf(text, sizeof text, "%s #%zu (%04X): %s", direction, event.message,
                                unsigned{event.code}, FaultText(event.fault));
    std::string line(text, static_cast<std::size_t>(n));
    if (event.fault == CableFault::CutShort) {
        std::snprintf(text, sizeof text, " after %zu bytes", event.at);
        line += text;
    } else if (event.fault == CableFault::Damaged) {
        std::snprintf(text, sizeof text, " at byte %zu, %02X -> %02X", event.at,
                      unsigned{event.was}, unsigned{event.now});
        line += text;
    }
    return line;
}

// What the device sends, through the cable's faults, held back by `hold` when the request it
// answers was delayed.
class ChaoticCable::FaultyWire final : public midi::DeviceWire {
  public:
    FaultyWire(ChaoticCable& cable, midi::DeviceWire& wire, Clock::Duration hold)
        : cable_(cable), wire_(wire), hold_(hold) {}

    void Send(std::vector<std::uint8_t> message) override { Cross(Clock::Duration(0), message); }
    void SendLater(Clock::Duration delay, std::vector<std::uint8_t> message) override {
        Cross(delay, message);
    }
    // Already cut short by the device: the cable has nothing more to do to it. It starts at once,
    // as the wire offers no later start for it, and still arrives behind what went before.
    void SendIncomplete(std::vector<std::uint8_t> bytes) override {
        // Bypasses Decide, so such a message takes no draw and counts in no ordinal.
        wire_.SendIncomplete(std::move(bytes));
    }

  private:
    void Cross(Clock::Duration delay, const Bytes& message) {
        // Each reply takes its draw when the device sends it, after the draw of the request it
        // answers.
        const Decision decision = cable_.Decide(CableDirection::ToHost, message);
        const Clock::Duration after = hold_ + delay;
        if (!decision.faulty) {
            Put(after, message);
            return;
        }
        switch (decision.event.fault) {
            case CableFault::Dropped:
                return;
            case CableFault::DelayedPastLimit:
            case CableFault::DelayedWithinLimit:
                Put(after + cable_.DelayOf(decision.event.fault), message);
                return;
            case CableFault::Duplicated:
                // Both copies share one draw; the second is no message of its own in the ordinals.
                Put(after, message);
                Put(after, message);
                return;
            case CableFault::CutShort:
                // A cut-short reply goes at once through SendIncomplete, without the hold or delay
                // that `after` carries.
                wire_.SendIncomplete(Faulted(decision.event, message));
                return;
            case CableFault::Damaged:
                Put(after, Faulted(decision.event, message));
                return;
        }
    }

    void Put(Clock::Duration after, Bytes message) {
        if (after == Clock::Duration(0))
            wire_.Send(std::move(message));
        else
            wire_.SendLater(after, std::move(message));
    }

    ChaoticCable& cable_;
    midi::DeviceWire& wire_;
    const Clock::Duration hold_;
};

ChaoticCable::ChaoticCable(std::shared_ptr<midi::DeviceModel> device, ChaosSetup setup)
    : device_(std::move(device)), setup_(std::move(setup)), random_(setup_.seed) {}

void ChaoticCable::Receive(std::span<const std::uint8_t> message, midi::DeviceWire& wire) {
    // The request's draw comes before the device sees it, so it precedes the draws of its replies.
    const Decision decision = Decide(CableDirection::ToDevice, message);
    FaultyWire out(*this, wire, Clock::Duration(0));
    if (!decision.faulty) {
        device_->Receive(message, out);
        return;
    }
    switch (decision.event.fault) {
        case CableFault::Dropped:
            return;
        case CableFault::DelayedPastLimit:
        case CableFault::DelayedWithinLimit: {
            // The device receives the request now; only its replies are held back by the delay.
            FaultyWire late(*this, wire, DelayOf(decision.event.fault));
            device_->Receive(message, late);
            return;
        }
        case CableFault::Duplicated:
            // The device answers each copy, and each of those replies takes its own draw.
            device_->Receive(message, out);
            device_->Receive(message, out);
            return;
        case CableFault::CutShort:
        case CableFault::Damaged:
            device_->Receive(Faulted(decision.event, message), out);
            return;
    }
}

std::vector<CableEvent> ChaoticCable::Log() const {
    std::lock_guard lock(mutex_);
    return log_;
}

std::size_t ChaoticCable::EventCount() const {
    std::lock_guard lock(mutex_);
    return events_;
}

ChaoticCable::Decision ChaoticCable::Decide(CableDirection direction,
                                            std::span<const std::uint8_t> message) {
    Decision decision;
    {
        std::lock_guard lock(mutex_);
        CableEvent& event = decision.event;
        event.direction = direction;
        // Every message is counted, disturbed or not, so ordinals number all messages in a
        // direction.
        event.message = direction == CableDirection::ToDevice ? toDevice_++ : toHost_++;
        if (message.size() > 6)
            event.code = static_cast<std::uint16_t>(message[5] << 8 | message[6]);
        // The draws are the generator's own bits, not a library's distributions, so that a seed
        // plays the same faults with every standard library.
        const double chance = static_cast<double>(random_() >> 11) * 0x1.0p-53;
        if (chance >= setup_.rate)
            return decision;
        event.fault = static_cast<CableFault>(Below(kFaultKinds));
        if (event.fault == CableFault::CutShort) {
            // A message this short has nothing to cut; it passes untouched, though both draws are
            // already spent.
            if (message.size() < 2)
                return decision;
            event.at = 1 + Below(message.size() - 1);
        } else if (event.fault == CableFault::Damaged) {
            std::vector<std::size_t> candidates;
            for (std::size_t at = 0; at < message.size(); ++at)
                if (Damageable(message, at))
                    candidates.push_back(at);
            if (candidates.empty())
                return decision;
            event.at = candidates[Below(candidates.size())];
            event.was = message[event.at];
            // Adding 1 to 127 modulo 128 gives any data value but the old one: 0x31 with a draw of
            // 0x1D becomes 0x4F.
            event.now = static_cast<std::uint8_t>((event.was + 1 + Below(0x7F)) & 0x7F);
        }
        decision.faulty = true;
        event.bytes.assign(message.begin(), message.end());
        ++events_;
        // events_ counts past the cap, so EventCount can exceed Log().size().
        if (log_.size() < kLogLimit)
            log_.push_back(event);
    }
    // Called outside the lock, so the callback may call Log or EventCount without deadlocking.
    if (setup_.onEvent)
        setup_.onEvent(decision.event);
    return decision;
}

std::uint64_t ChaoticCable::Below(std::uint64_t bound) {
    // Callers pass a nonzero bound: six, a message length less one of at least one, a nonempty
    // candidate count, or 0x7F.
    return random_() % bound;
}

Clock::Duration ChaoticCable::DelayOf(CableFault fault) const {
    // A quarter of the limit past it, or a fifth of it before it: clear of the host's deadline
    // either way, with room for the message's own time on a MIDI cable.
    if (fault == CableFault::DelayedPastLimit)
        return setup_.replyLimit + setup_.replyLimit / 4;
    // With the default 5-second limit: 6.25 seconds past it, or 4 seconds within it.
    return setup_.replyLimit - setup_.replyLimit / 5;
}

}  // namespace vx9kr::sim
