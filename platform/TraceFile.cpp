/*
 * Keeps a trace file that callers write to without waiting. Note and Message stamp an entry with
 * the time since the trace began and queue it under mutex_. A writer thread swaps the queue out,
 * formats it with Lines, and hands the text to Handle to append. Close sets closing_, lets the
 * writer drain the queue, joins it, and reports the first failed write. Handle holds either a
 * Windows handle locked by a byte range or a POSIX descriptor opened for appending.
 */
#include "platform/TraceFile.h"

#include <cerrno>
#include <system_error>
#include <utility>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vx9kr {
namespace {

using namespace std::chrono_literals;

// The writer looks for work at least this often, so that its wait is bounded.
constexpr auto kWriterWake = 500ms;

// Milliseconds with three decimals.
std::string Milliseconds(std::chrono::nanoseconds at) {
    // Truncated to whole microseconds: 1,234,567 ns gives 1234, written "1.234", and 1005 µs gives
    // "1.005" once the fraction is padded to three digits.
    const auto micro = std::chrono::duration_cast<std::chrono::microseconds>(at).count();
    std::string fraction = std::to_string(micro % 1000);
    return std::to_string(micro / 1000) + "." + std::string(3 - fraction.size(), '0') + fraction;
}

void AppendHex(std::string& line, std::span<const std::uint8_t> bytes) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    for (const std::uint8_t byte : bytes) {
        // Each byte becomes a space and two uppercase digits, so 0xF0 0x7E adds " F0 7E".
        line += ' ';
        line += kDigits[byte >> 4];
        line += kDigits[byte & 0x0F];
    }
}

}  // namespace

// The file, opened for appending: every write lands at its end whoever else writes to it.
class TraceFile::Handle {
  public:
#ifdef _WIN32
    explicit Handle(HANDLE file) : file_(file) {}
    ~Handle() {
        CloseHandle(file_);
    }

    static Result<std::unique_ptr<Handle>> Open(const std::filesystem::path& path) {
        // OPEN_ALWAYS creates the file when it is missing and otherwise keeps its contents; the
        // share flags let other programs read, write and delete it meanwhile.
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return Failure{LastError()};
        return std::make_unique<Handle>(file);
    }

    // Writers in other programs may share the file, and Wine does not make FILE_APPEND_DATA's
    // writes atomic, so each batch goes to the end under a lock every writer of the kit takes: one
    // byte far beyond any trace's end, held only for the write.
    Result<void> Append(std::string_view text) {
        OVERLAPPED region{};
        region.OffsetHigh = kLockOffsetHigh;
        if (!LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &region))
            return Failure{LastError()};
        Result<void> appended = AppendAtEnd(text);
        // Unlocked whether or not the write succeeded, so a failure never leaves other writers
        // waiting.
        UnlockFileEx(file_, 0, 1, 0, &region);
        return appended;
    }

  private:
    static constexpr DWORD kLockOffsetHigh = 0x40000000;

    Result<void> AppendAtEnd(std::string_view text) {
        // The seek happens only once the lock is held, so the end it finds is still the end when
        // the batch is written.
        if (!SetFilePointerEx(file_, LARGE_INTEGER{}, nullptr, FILE_END))
            return Failure{LastError()};
        while (!text.empty()) {
            DWORD written = 0;
            // WriteFile takes a DWORD count, so a larger batch goes out in pieces of at most 1
            // GiB, each continuing where the last one stopped.
            constexpr std::size_t kLargestWrite = std::size_t{1} << 30;
            const DWORD size =
                static_cast<DWORD>(text.size() < kLargestWrite ? text.size() : kLargestWrite);
            // A write of zero bytes would never shorten the text, so it counts as a failure.
            if (!WriteFile(file_, text.data(), size, &written, nullptr) || written == 0)
                return Failure{LastError()};
            text.remove_prefix(written);
        }
        return {};
    }

    static std::string LastError() {
        return std::system_category().message(static_cast<int>(GetLastError()));
    }
    HANDLE file_;
#else
    explicit Handle(int file) : file_(file) {}
    ~Handle() {
        ::close(file_);
    }

    static Result<std::unique_ptr<Handle>> Open(const std::filesystem::path& path) {
        // O_APPEND moves to the end on every write, and O_CLOEXEC keeps the descriptor out of
        // child processes.
        const int file = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (file < 0)
            return Failure{std::generic_category().message(errno)};
        return std::make_unique<Handle>(file);
    }

    Result<void> Append(std::string_view text) {
        while (!text.empty()) {
            const ssize_t written = ::write(file_, text.data(), text.size());
            if (written < 0 && errno == EINTR)
                continue;
            // A zero-byte write is reported as ENOSPC; the loop would otherwise never end.
            if (written <= 0)
                return Failure{std::generic_category().message(written < 0 ? errno : ENOSPC)};
            text.remove_prefix(static_cast<std::size_t>(written));
        }
        return {};
    }

  private:
    int file_;
#endif
};

Result<std::shared_ptr<TraceFile>> TraceFile::Open(const std::filesystem::path& file,
                                                   std::string program) {
    Result<std::unique_ptr<Handle>> handle = Handle::Open(file);
    if (!handle)
        return Failure{handle.Error()};
    // Built with new because the constructor is private.
    return std::shared_ptr<TraceFile>(new TraceFile(std::move(*handle), std::move(program)));
}

// writer_ is declared last, so the thread starts only after every member it uses is initialized.
TraceFile::TraceFile(std::unique_ptr<Handle> handle, std::string program)
    : begin_(std::chrono::steady_clock::now()),
      program_(std::move(program)),
      handle_(std::move(handle)),
      writer_([this] { Write(); }) {}

TraceFile::~TraceFile() {
    // Joins the writer before any member is destroyed; after an explicit Close, there is nothing
    // left to join.
    Close();
}

void TraceFile::Note(std::string_view text) {
    Add(text, {}, false);
}

void TraceFile::Message(std::string_view head, std::span<const std::uint8_t> bytes) {
    Add(head, bytes, true);
}

void TraceFile::Add(std::string_view head, std::span<const std::uint8_t> bytes, bool message) {
    // Stamped before the lock is taken, so entries from different threads can be queued slightly
    // out of time order.
    const auto at = std::chrono::steady_clock::now() - begin_;
    const std::size_t size = head.size() + bytes.size();
    {
        const std::lock_guard lock(mutex_);
        if (closing_)
            return;
        // An entry that would push the waiting bytes past kWaitingLimit is only counted; a single
        // entry larger than the limit is never kept.
        if (waitingBytes_ + size > kWaitingLimit) {
            ++left_;
            return;
        }
        waiting_.push_back({at, std::string(head), {bytes.begin(), bytes.end()}, message});
        waitingBytes_ += size;
    }
    wake_.notify_one();
}

std::string TraceFile::Lines(const std::vector<Entry>& entries, std::size_t left) const {
    std::string text;
    for (const Entry& entry : entries) {
        text += program_ + " " + Milliseconds(entry.at) + " " + entry.head;
        if (entry.message) {
            text += " " + std::to_string(entry.bytes.size());
            AppendHex(text, entry.bytes);
        }
        text += '\n';
    }
    // The left-out line carries the time of writing, not the times of the entries it stands for.
    if (left > 0) {
        text += program_ + " " + Milliseconds(std::chrono::steady_clock::now() - begin_) + " " +
                std::to_string(left) + " entries left out: the disk fell behind\n";
    }
    return text;
}

void TraceFile::Write() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // The timeout bounds the wait. Since left_ alone does not satisfy the predicate, dropped
        // entries with nothing queued are reported at the next timeout.
        wake_.wait_for(lock, kWriterWake, [this] { return !waiting_.empty() || closing_; });
        // The writer returns only once both the queue and the left-out count are empty, so nothing
        // queued before Close is lost.
        if (waiting_.empty() && left_ == 0) {
            if (closing_)
                return;
            continue;
        }
        std::vector<Entry> entries;
        entries.swap(waiting_);
        waitingBytes_ = 0;
        const std::size_t left = std::exchange(left_, 0);
        const bool failed = !problem_.empty();
        // The disk is written without the lock, so Add never waits on it; new entries meanwhile go
        // into the emptied queue.
        lock.unlock();
        Result<void> written;
        // After the first failure, batches are still taken from the queue but not written, so
        // memory stays bounded.
        if (!failed)
            written = handle_->Append(Lines(entries, left));
        lock.lock();
        if (!written && problem_.empty())
            problem_ = written.Error();
    }
}

Result<void> TraceFile::Close() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_one();
    if (writer_.joinable())
        writer_.join();
    // Read without the lock, because the writer has already been joined.
    if (!problem_.empty())
        return Failure{problem_};
    return {};
}

}  // namespace vx9kr
