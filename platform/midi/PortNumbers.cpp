/*
 * Gives each port key a lasting number, under one lock.
 */
#include "platform/midi/PortNumbers.h"

namespace vx9kr::midi {

int PortNumbers::NumberOf(const std::string& key) {
    std::lock_guard lock(mutex_);
    // emplace leaves an existing key's number alone, so only a new key takes next_: keys A, B, A
    // get 0, 1, 0.
    const auto [entry, added] = numbers_.emplace(key, next_);
    if (added)
        ++next_;
    return entry->second;
}

std::string PortNumbers::KeyOf(int number) const {
    std::lock_guard lock(mutex_);
    for (const auto& [key, given] : numbers_) {
        if (given == number)
            return key;
    }
    return {};
}

}  // namespace vx9kr::midi
