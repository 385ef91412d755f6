/*
 * Puts the simulated boot loader behind a layer that logs each incoming message, hands it to the
 * CPU model and then bends the answer by the configured faults before it goes out. Receive takes
 * the lock and lets Answer build the list of outgoing messages, then sends that list only after
 * unlocking. The read-back methods take the same lock. Answer numbers each message by its place in
 * the request log, and that ordinal is the key for every per-message fault: silence, unasked
 * extras, and oversized, damaged, cut-short and slow replies.
 */
#include "sim/main/MainCpuModel.h"

#include <algorithm>

namespace vx9kr::sim {

namespace {

// Group and command: what the host's input has of a reply cut short after them.
constexpr std::size_t kCutShortLength = kPayloadOffset;

}  // namespace

MainCpuModel::MainCpuModel(MainCpuBehaviour behaviour)
    : behaviour_(std::move(behaviour)),
      cpu_(behaviour_.memorySize, behaviour_.initialMemory, behaviour_.initialRanges) {}

void MainCpuModel::Receive(std::span<const std::uint8_t> message, midi::DeviceWire& wire) {
    std::vector<Outgoing> outgoing;
    {
        std::lock_guard lock(mutex_);
        // The log, the occurrence counts and the last reply all change under one lock. SendAll
        // runs after the lock is released, so sending never holds it.
        outgoing = Answer(message);
    }
    SendAll(outgoing, wire);
}

void MainCpuModel::ChangeBehaviour(const std::function<void(MainCpuBehaviour&)>& change) {
    std::lock_guard lock(mutex_);
    change(behaviour_);
}

Bytes MainCpuModel::Memory() const {
    std::lock_guard lock(mutex_);
    return cpu_.Memory();
}

bool MainCpuModel::Selected() const {
    std::lock_guard lock(mutex_);
    return cpu_.Selected();
}

std::vector<MainCpuRangeRecord> MainCpuModel::Ranges() const {
    std::lock_guard lock(mutex_);
    return cpu_.Ranges();
}

std::vector<MainCpuRequestRecord> MainCpuModel::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<Outgoing> MainCpuModel::Answer(std::span<const std::uint8_t> message) {
    // The ordinal is the number of messages logged before this one, so the first message is 0.
    // Messages that are not requests are counted too.
    const std::size_t ordinal = requests_.size();
    const auto request = ParseMainRequest(message);
    requests_.push_back(
        {ordinal, request ? request->kind : std::nullopt, {message.begin(), message.end()}});
    // Once silent, each later message is still logged, but nothing goes out for it, not even
    // unasked extras.
    if (behaviour_.silentFrom && ordinal >= *behaviour_.silentFrom)
        return {};
    // Not a message for this device: a real one lets it pass unanswered.
    if (!request)
        return {};

    // Only a recognised request kind advances its occurrence count, because && skips Failing when
    // kind is empty.
    const bool fail = request->kind && Failing(*request->kind);
    std::optional<MainCpuAnswer> answer = cpu_.Handle(*request, behaviour_, fail);
    std::vector<Outgoing> outgoing;
    // The order is before-reply extras, then the reply, then after-reply extras. lastReply_ is
    // updated only after the before-reply pass, so a before-reply repeat sends the previous
    // message's answer.
    Unasked(ordinal, MainCpuUnaskedWhen::BeforeReply, outgoing);
    if (answer) {
        lastReply_ = answer->bytes;
        outgoing.push_back(Reply(ordinal, std::move(*answer)));
    }
    Unasked(ordinal, MainCpuUnaskedWhen::AfterReply, outgoing);
    return outgoing;
}

bool MainCpuModel::Failing(MainCpuRequest request) {
    // The count is read before it is incremented, so the first occurrence of a kind is 0. A
    // failure with no occurrence set matches every time.
    const std::size_t occurrence = occurrences_[request]++;
    return std::any_of(behaviour_.failures.begin(), behaviour_.failures.end(),
                       [&](const MainCpuFailure& failure) {
                           return failure.request == request &&
                                  (!failure.occurrence || *failure.occurrence == occurrence);
                       });
}

void MainCpuModel::Unasked(std::size_t ordinal, MainCpuUnaskedWhen when,
                           std::vector<Outgoing>& outgoing) const {
    for (const MainCpuUnasked& unasked : behaviour_.unasked) {
        if (unasked.request != ordinal || unasked.when != when)
            continue;
        // A non-empty message is sent as given. An empty one repeats lastReply_, and nothing is
        // sent when no reply has been made yet.
        if (!unasked.message.empty())
            outgoing.push_back({unasked.message, true, unasked.delay});
        else if (lastReply_)
            outgoing.push_back({*lastReply_, true, unasked.delay});
    }
}

Outgoing MainCpuModel::Reply(std::size_t ordinal, MainCpuAnswer answer) const {
    Outgoing reply{std::move(answer.bytes)};
    // The padding goes in before the last byte, so the frame's final byte stays at the end.
    if (behaviour_.oversizedReplies.count(ordinal))
        reply.bytes.insert(reply.bytes.end() - 1, kMainOversizedPadding, 'X');
    // This flips bit 0 of byte 6, for example 0x01 becomes 0x00. A reply of 6 bytes or fewer is
    // left alone.
    if (behaviour_.corruptReplies.count(ordinal) && reply.bytes.size() > 6)
        reply.bytes[6] ^= 0x01;
    if (behaviour_.cutShortReplies.count(ordinal)) {
        // The reply is cut to the length of group and command after any padding or damage above.
        // It is marked incomplete and gets none of the delays below.
        reply.bytes.resize(kCutShortLength);
        reply.complete = false;
        return reply;
    }
    // The delays add up: an operation step listed in slowReplies with 300 ms gets progressStep
    // plus 300 ms on top of its own delay.
    if (answer.operationStep)
        reply.delay += behaviour_.progressStep;
    const auto slow = behaviour_.slowReplies.find(ordinal);
    if (slow != behaviour_.slowReplies.end())
        reply.delay += slow->second;
    return reply;
}

}  // namespace vx9kr::sim
