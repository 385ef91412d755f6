#pragma once

#include <RtMidi.h>

#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace vx9kr::midi {

// RtMidi writes its warnings to standard error while a port is being made, before an error callback
// can be installed (WinMM warns so whenever there is no device); the kit says what went wrong in
// its own words instead, from the callback or the exception. Ports are made one at a time, so the
// stream is borrowed for no longer than the making.
template <typename Port>
std::unique_ptr<Port> MakeQuietly(RtMidi::Api api, const std::string& client) {
    static std::mutex making;
    const std::lock_guard lock(making);
    std::ostringstream discarded;
    struct Borrowed {
        std::streambuf* previous = nullptr;
        ~Borrowed() { std::cerr.rdbuf(previous); }
    } const borrowed{std::cerr.rdbuf(discarded.rdbuf())};
    return std::make_unique<Port>(api, client);
}

// RtMidi reports through this callback instead of throwing once it is installed; the text of the
// last report tells why an open or a send did not work.
struct ErrorSink {
    std::mutex mutex;
    std::string last;

    static void Record(RtMidiError::Type, const std::string& text, void* sink) {
        auto* self = static_cast<ErrorSink*>(sink);
        std::lock_guard lock(self->mutex);
        self->last = text;
    }
    std::string Take() {
        std::lock_guard lock(mutex);
        return std::exchange(last, {});
    }
};

// The names `port` lists now, in its order.
template <typename Port>
std::vector<std::string> ListedNames(Port& port) {
    std::vector<std::string> names;
    const unsigned count = port.getPortCount();
    for (unsigned i = 0; i < count; ++i)
        names.push_back(port.getPortName(i));
    return names;
}

}  // namespace vx9kr::midi
