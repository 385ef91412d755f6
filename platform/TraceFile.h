#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/Result.h"

namespace vx9kr {

// A file that a program appends its trace to, one line per entry:
//   <program> <milliseconds since the trace began, three decimals> <text>
// and for a MIDI message the text is "<direction> "<port>" <length> <bytes in hex>".
//
// Whoever adds an entry never waits on the disk: the entry is copied into memory and a thread of
// the trace's own writes it. What is waiting is bounded; beyond it entries are counted, not kept,
// and the trace says how many it left out. Each write holds whole lines and the file is opened
// for appending, so that programs tracing to the same file at once never cut each other's lines.
class TraceFile {
  public:
    // Opens `file` for appending, creating it when missing; or says why it cannot.
    static Result<std::shared_ptr<TraceFile>> Open(const std::filesystem::path& file,
                                                   std::string program);
    ~TraceFile();
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    // A line of the trace's own: what runs, the ports, the outcome.
    void Note(std::string_view text);
    // A MIDI message; `head` is its direction and port, as "out \"VX9KR:MIDI IN\"".
    void Message(std::string_view head, std::span<const std::uint8_t> bytes);

    // Writes what is waiting and ends the writer; entries added afterwards are dropped. Says the
    // first write that failed, after which nothing more was written.
    Result<void> Close();

    // How much may wait for the writer, in bytes of messages and notes.
    static constexpr std::size_t kWaitingLimit = 16 * 1024 * 1024;

  private:
    struct Entry {
        std::chrono::nanoseconds at;
        std::string head;
        std::vector<std::uint8_t> bytes;
        bool message;
    };

    class Handle;
    TraceFile(std::unique_ptr<Handle> handle, std::string program);
    void Add(std::string_view head, std::span<const std::uint8_t> bytes, bool message);
    void Write();
    std::string Lines(const std::vector<Entry>& entries, std::size_t left) const;

    const std::chrono::steady_clock::time_point begin_;
    const std::string program_;
    std::unique_ptr<Handle> handle_;  // only the writer touches it until Close has joined it

    std::mutex mutex_;  // guards what follows
    std::condition_variable wake_;
    std::vector<Entry> waiting_;
    std::size_t waitingBytes_ = 0;
    std::size_t left_ = 0;  // entries not kept since the last write
    bool closing_ = false;
    std::string problem_;  // the first write that failed

    std::thread writer_;
};

}  // namespace vx9kr
