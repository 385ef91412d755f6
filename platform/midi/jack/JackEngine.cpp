/*
 * Runs the program's JACK client: Open starts the client and the service's thread, OnProcess runs
 * each slot once per server cycle, and Serve hands on the slots' news on the service's thread,
 * woken through wake_ or at a slot's deadline. Remove waits out whole cycles so that neither
 * thread still holds a slot it takes away.
 */
#include "platform/midi/jack/JackEngine.h"

#include <algorithm>
#include <cstring>

namespace vx9kr::midi {
namespace {

// libjack says what it thinks on standard error; the kit says what matters in its own words.
void Silently(const char*) {}

}  // namespace

bool WriteRecord(jack_ringbuffer_t* ring, const JackRecord& record, const std::uint8_t* bytes) {
    const std::size_t total = sizeof record + record.length;
    // The whole record must fit now; nothing is ever written in part.
    if (jack_ringbuffer_write_space(ring) < total)
        return false;
    jack_ringbuffer_data_t parts[2];
    jack_ringbuffer_get_write_vector(ring, parts);
    const auto* header = reinterpret_cast<const std::uint8_t*>(&record);
    std::size_t written = 0;
    // The free space may wrap round the ring's end into two parts: with parts[0].len 5, a 12-byte
    // header puts 5 bytes into parts[0] and 7 at the start of parts[1].
    const auto put = [&](const std::uint8_t* from, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i, ++written) {
            const bool first = written < parts[0].len;
            const std::size_t at = first ? written : written - parts[0].len;
            (first ? parts[0].buf : parts[1].buf)[at] = static_cast<char>(from[i]);
        }
    };
    put(header, sizeof record);
    put(bytes, record.length);
    // Advancing once, after all the bytes are in place, is what lets the reader see the record
    // whole.
    jack_ringbuffer_write_advance(ring, total);
    return true;
}

std::string JackMidiService::Engine::UniqueName(const std::string& base) {
    const int made = portsMade_.fetch_add(1);
    // One counter serves every base: the first call gives the base as it is, the second gives
    // "base-2", the third "base-3".
    return made == 0 ? base : base + "-" + std::to_string(made + 1);
}

Result<std::shared_ptr<JackMidiService::Engine>> JackMidiService::Engine::Open(
    const std::string& client) {
    jack_set_error_function(Silently);
    jack_set_info_function(Silently);
    std::shared_ptr<Engine> engine(new Engine);
    jack_status_t status{};
    // With JackNoStartServer, opening fails when no server runs, rather than starting one.
    engine->client_ = jack_client_open(client.c_str(), JackNoStartServer, &status);
    if (!engine->client_)
        return Failure{"no JACK server is running."};
    // The callbacks get the raw engine pointer; the destructor closes the client before the
    // engine's memory goes.
    jack_set_process_callback(engine->client_, &Engine::OnProcess, engine.get());
    jack_on_shutdown(engine->client_, &Engine::OnShutdown, engine.get());
    engine->service_ = std::thread([raw = engine.get()] { raw->Serve(); });
    if (jack_activate(engine->client_) != 0)
        return Failure{"the JACK server does not let the program take part in its cycles."};
    return engine;
}

JackMidiService::Engine::~Engine() {
    // stopping_ is set before the wake, so that Serve, once woken, returns rather than serving
    // again.
    stopping_ = true;
    wake_.release();
    if (service_.joinable())
        service_.join();
    if (client_) {
        // A server that has gone takes nothing more; its client's memory is still ours to free.
        if (alive_)
            jack_deactivate(client_);
        jack_client_close(client_);
    }
}

int JackMidiService::Engine::OnProcess(jack_nframes_t frames, void* self) {
    auto* engine = static_cast<Engine*>(self);
    bool news = false;
    for (std::atomic<JackSlot*>& entry : engine->slots_) {
        JackSlot* slot = entry.load(std::memory_order_acquire);
        if (!slot)
            continue;
        if (slot->closing.load(std::memory_order_acquire))
            slot->Quiet(frames);
        else
            news = slot->Process(frames) || news;
    }
    // The cycle is counted only after all slots are done, which WaitForACycle relies on.
    engine->cycles_.fetch_add(1, std::memory_order_release);
    // The service's thread sleeps through the cycles in which nothing happened.
    if (news)
        engine->wake_.release();
    return 0;
}

void JackMidiService::Engine::OnShutdown(void* self) {
    auto* engine = static_cast<Engine*>(self);
    engine->alive_ = false;
    engine->wake_.release();
}

jack_port_t* JackMidiService::Engine::Register(const std::string& name, bool input) {
    if (!alive_)
        return nullptr;
    return jack_port_register(client_, name.c_str(), JACK_DEFAULT_MIDI_TYPE,
                              input ? JackPortIsInput : JackPortIsOutput, 0);
}

bool JackMidiService::Engine::Add(JackSlot* slot) {
    std::lock_guard lock(serveMutex_);
    for (std::atomic<JackSlot*>& entry : slots_) {
        JackSlot* empty = nullptr;
        if (entry.compare_exchange_strong(empty, slot)) {
            served_.push_back(slot);
            return true;
        }
    }
    return false;
}

void JackMidiService::Engine::Remove(JackSlot* slot) {
    // Quieted for a whole cycle first, so that nothing written before stays in its buffer.
    slot->closing.store(true, std::memory_order_release);
    WaitForACycle();
    for (std::atomic<JackSlot*>& entry : slots_) {
        JackSlot* present = slot;
        entry.compare_exchange_strong(present, nullptr);
    }
    // The second wait outlasts any cycle that read the entry before it was cleared.
    WaitForACycle();
    {
        // The service's thread is not in the slot once it is out of this list.
        std::lock_guard lock(serveMutex_);
        std::erase(served_, slot);
    }
    if (slot->port && alive_)
        jack_port_unregister(client_, slot->port);
    slot->port = nullptr;
}

void JackMidiService::Engine::WaitForACycle() {
    // A cycle under way may still hold the slot; the next one to begin does not.
    const std::uint64_t seen = cycles_.load(std::memory_order_acquire);
    const SteadyTime limit = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    // The target is seen + 2 because a cycle under way at the load ends at seen + 1; only at seen
    // + 2 has a cycle that began after the call finished. A server that has gone ends the wait at
    // once.
    while (alive_ && cycles_.load(std::memory_order_acquire) < seen + 2 &&
           std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void JackMidiService::Engine::Serve() {
    SteadyTime next = SteadyTime::max();
    for (;;) {
        if (next == SteadyTime::max()) {
            // With no deadline from any slot, it sleeps until woken; otherwise it sleeps until the
            // earliest deadline.
            wake_.acquire();
        } else {
            wake_.try_acquire_until(next);
        }
        if (stopping_)
            return;
        std::lock_guard lock(serveMutex_);
        const SteadyTime now = std::chrono::steady_clock::now();
        next = SteadyTime::max();
        for (JackSlot* slot : served_)
            next = std::min(next, slot->Serve(now, alive_));
    }
}

}  // namespace vx9kr::midi
