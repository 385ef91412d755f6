#pragma once

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <array>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "platform/midi/PortNumbers.h"
#include "platform/midi/jack/JackMidiService.h"

namespace vx9kr::midi {

using SteadyTime = std::chrono::steady_clock::time_point;

// One of the program's ports on the server, seen from three threads: the server's process thread
// (Process, which must neither lock nor allocate), the service's own thread (Serve, which calls
// the port's handler), and the host's (the port's operations). They meet in lock-free rings.
class JackSlot {
  public:
    virtual ~JackSlot() = default;
    // On the process thread, once a cycle. True when the service's thread has something to do.
    virtual bool Process(jack_nframes_t frames) = 0;
    // On the process thread, once a cycle while the port is being taken away: an output's buffer
    // keeps what was last written into it, and the server hands that on again each cycle until
    // the port is gone, unless it is emptied.
    virtual void Quiet(jack_nframes_t) {}
    // On the service's thread: hands on what the process thread left, and gives up on what waited
    // too long. Returns the next moment it has to look again (max(): none).
    virtual SteadyTime Serve(SteadyTime now, bool serverAlive) = 0;

    jack_port_t* port = nullptr;
    std::atomic<bool> closing{false};
};

// The program's client on the server: its process thread, the service's thread, and the slots
// of the open ports.
class JackMidiService::Engine {
  public:
    static constexpr std::size_t kSlots = 32;

    // Fails when no server runs.
    static Result<std::shared_ptr<Engine>> Open(const std::string& client);
    ~Engine();

    jack_client_t* Client() const { return client_; }
    bool Alive() const { return alive_.load(); }
    // The longest event the server's MIDI buffers take, as the process thread last saw it (0:
    // not seen yet).
    std::size_t MaxEvent() const { return maxEvent_.load(); }
    void NoteMaxEvent(std::size_t bytes) { maxEvent_.store(bytes); }

    // The numbers of the other programs' ports that the host reads from and writes to.
    PortNumbers inputs;
    PortNumbers outputs;

    // `base`, or `base` with a number when the program has such a port already.
    std::string UniqueName(const std::string& base);
    // Registers a port of ours; null when the server refuses it.
    jack_port_t* Register(const std::string& name, bool input);
    // Puts a slot in service; false when all are taken.
    bool Add(JackSlot* slot);
    // Takes a slot out of service. Once it returns, neither the process thread nor the service's
    // thread touches the slot, and its port is unregistered.
    void Remove(JackSlot* slot);

    // Makes the service's thread look at the slots now.
    void Wake() { wake_.release(); }

  private:
    Engine() = default;
    static int OnProcess(jack_nframes_t frames, void* self);
    static void OnShutdown(void* self);
    void Serve();
    // Waits, for at most a second, until the process thread has begun a cycle after this call.
    void WaitForACycle();

    jack_client_t* client_ = nullptr;
    std::atomic<bool> alive_{true};
    std::atomic<bool> stopping_{false};
    std::atomic<std::uint64_t> cycles_{0};
    std::atomic<std::size_t> maxEvent_{0};
    std::atomic<int> portsMade_{0};
    std::array<std::atomic<JackSlot*>, kSlots> slots_{};
    std::counting_semaphore<> wake_{0};

    std::mutex serveMutex_;  // held by the service's thread while it serves; guards served_
    std::vector<JackSlot*> served_;
    std::thread service_;
};

// What a ring holds for each message: a sequence number and the byte count, then the bytes.
struct JackRecord {
    std::uint64_t sequence = 0;
    std::uint32_t length = 0;
};

// Writes a record into a single-writer ring in one step, so the reader never sees half of it.
// False when it does not fit.
bool WriteRecord(jack_ringbuffer_t* ring, const JackRecord& record, const std::uint8_t* bytes);

}  // namespace vx9kr::midi
