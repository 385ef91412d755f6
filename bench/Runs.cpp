/*
 * Runs the kit's flash command over a MIDI service while a TapService logs every message, then
 * turns the log into the host's turnaround times. RunKit yields the events. Requests lists the
 * host's messages, and Turnarounds times the gap before each one. Both are keyed by the request's
 * ordinal, so Values can filter either kind of turnaround against the same request list.
 * ReplayRequests sends the recorded requests again over a bare service, with the same ordinals and
 * the same pauses from PauseBefore, to give the floor the kit is compared with.
 */
#include "bench/Runs.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include "cli/FlashCommand.h"

namespace vx9kr::bench {
namespace {

using Steady = std::chrono::steady_clock;

// Compared with the 16-bit command that PauseBefore reads from request bytes 5 and 6.
constexpr std::uint16_t kLcdStatus = 0x0901;
constexpr std::uint16_t kLcdAdEraseStatus = 0x0902;

// Returns -1 when no port has exactly that name.
int FindPort(const std::vector<midi::PortInfo>& ports, const std::string& name) {
    for (const midi::PortInfo& port : ports) {
        if (port.name == name)
            return port.number;
    }
    return -1;
}

}  // namespace

KitRun RunKit(Loader loader, std::unique_ptr<midi::MidiService> service, Clock& clock,
              const std::string& in, const std::string& out, const std::filesystem::path& input,
              bool note) {
    // Shared so the events can still be read after the command has destroyed the tap service.
    auto log = std::make_shared<TapLog>();
    if (note)
        service = std::make_unique<TapService>(std::move(service), clock, log);
    std::ostringstream said;
    // The service is moved out on the first device start, so the command gets it only once. `said`
    // is passed for both streams and never read.
    cli::FlashEnvironment env{
        [&](cli::DeviceStart) { return midi::ServiceChoice{std::move(service)}; }, clock, said,
        said, false};
    const std::vector<std::string> args =
        loader == Loader::Lcd
            ? std::vector<std::string>{"lcd", "--in", in, "--out", out, "--folder", input.string()}
            : std::vector<std::string>{"main", "--in", in, "--out", out, "--file", input.string()};
    KitRun run;
    // span runs on the given clock, which may be virtual; wall always runs on the steady clock.
    const Clock::Duration begin = clock.Now();
    run.wallBegin = Steady::now();
    run.status = cli::RunFlashCommand(args, env);
    run.wall = Steady::now() - run.wallBegin;
    run.span = clock.Now() - begin;
    run.events = log->Events();
    return run;
}

std::chrono::milliseconds PauseBefore(Loader loader, std::size_t index,
                                      const std::vector<std::uint8_t>& request) {
    using std::chrono::milliseconds;
    // The Main CPU load pauses 5 s, and only before its first request.
    if (loader == Loader::Main)
        return index == 0 ? milliseconds(5000) : milliseconds(0);
    if (request.size() < 7)
        return milliseconds(0);
    // Reads bytes 5 and 6, high byte first: 09 01 gives 0x0901 and a 2 s pause.
    const auto command = static_cast<std::uint16_t>(request[5] << 8 | request[6]);
    if (command == kLcdStatus)
        return milliseconds(2000);
    if (command == kLcdAdEraseStatus)
        return milliseconds(500);
    return milliseconds(0);
}

std::vector<std::vector<std::uint8_t>> Requests(const std::vector<TapEvent>& events) {
    std::vector<std::vector<std::uint8_t>> requests;
    for (const TapEvent& event : events) {
        if (event.fromHost)
            requests.push_back(event.bytes);
    }
    return requests;
}

std::vector<Turnaround> Turnarounds(Loader loader, const std::vector<TapEvent>& events) {
    std::vector<Turnaround> turnarounds;
    // Wall time of the latest device message since the last request; a later answer overwrites an
    // earlier one.
    std::optional<Steady::time_point> delivered;
    std::size_t index = 0;
    for (const TapEvent& event : events) {
        if (!event.fromHost) {
            delivered = event.wall;
            continue;
        }
        // The first request has no delivery before it and paused requests are left out, so neither
        // gets a turnaround. A reply at t followed by a request at t + 40 µs yields (index, 40.0).
        if (delivered && PauseBefore(loader, index, event.bytes).count() == 0) {
            turnarounds.emplace_back(
                index, std::chrono::duration<double, std::micro>(event.wall - *delivered).count());
        }
        // Cleared at every request, so a request that follows another with no answer between them
        // is not timed.
        delivered.reset();
        ++index;
    }
    return turnarounds;
}

bool CarriesFirmwareWork(Loader loader, const std::vector<std::uint8_t>& request) {
    if (request.size() < 7)
        return false;
    const auto command = static_cast<std::uint16_t>(request[5] << 8 | request[6]);
    // Both CPUs: 03 00 carries a block, 04 02 a sum over the firmware; the LCD's 01 03 names the
    // next file, which is read before it goes.
    return command == 0x0300 || command == 0x0402 || (loader == Loader::Lcd && command == 0x0103);
}

std::vector<double> Values(const std::vector<Turnaround>& turnarounds,
                           const std::vector<std::vector<std::uint8_t>>& requests,
                           const std::function<bool(const std::vector<std::uint8_t>&)>& keep) {
    std::vector<double> values;
    for (const auto& [index, us] : turnarounds) {
        // The index check drops turnarounds whose ordinal lies past the end of the request list.
        if (index < requests.size() && keep(requests[index]))
            values.push_back(us);
    }
    return values;
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // For even counts this takes the upper middle: {1, 2, 3, 4} gives 3.
    return values[values.size() / 2];
}

double Percentile99(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    // Uses index n × 99 / 100, capped at n − 1: 200 values give index 198, and 100 values give 99,
    // the largest.
    return values[std::min(values.size() - 1, values.size() * 99 / 100)];
}

Replay ReplayRequests(Loader loader, midi::MidiService& service, const std::string& in,
                      const std::string& out,
                      const std::vector<std::vector<std::uint8_t>>& requests) {
    Replay replay;
    std::mutex mutex;
    std::condition_variable answered;
    std::size_t answers = 0;
    // Written on the input callback's thread and read by the sender, so it is only touched under
    // the mutex.
    Steady::time_point lastAnswer{};
    auto output = service.OpenOutput(FindPort(service.Outputs(), out), [](midi::SendOutcome) {});
    auto input =
        service.OpenInput(FindPort(service.Inputs(), in), [&](const midi::ReceivedBuffer&) {
            const auto now = Steady::now();
            std::lock_guard lock(mutex);
            lastAnswer = now;
            ++answers;
            answered.notify_all();
        });
    // If either port fails to open, nothing is sent and every request counts as unanswered.
    if (!output || !input) {
        replay.unanswered = requests.size();
        return replay;
    }
    (*input)->Start();
    const auto begin = Steady::now();
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const auto pause = PauseBefore(loader, i, requests[i]);
        if (pause.count() != 0)
            std::this_thread::sleep_for(pause);
        const auto now = Steady::now();
        // Measured like Turnarounds: from the latest answer to just before the send, skipping the
        // first request and the paused ones.
        if (i != 0 && pause.count() == 0) {
            std::lock_guard lock(mutex);
            replay.turnarounds.emplace_back(
                i, std::chrono::duration<double, std::micro>(now - lastAnswer).count());
        }
        (*output)->Send(requests[i]);
        std::unique_lock lock(mutex);
        // Waits at most 5 s for the answer count to pass i. The predicate also covers an answer
        // that came before the wait began.
        if (!answered.wait_for(lock, std::chrono::seconds(5), [&] { return answers > i; })) {
            ++replay.unanswered;
            // Sets the count as if the request had been answered, so the next wait looks for
            // exactly one new answer.
            answers = i + 1;
        }
    }
    // Includes the protocol's pauses and any 5 s timeouts.
    replay.wall = Steady::now() - begin;
    (*input)->Close();
    (*output)->Close();
    return replay;
}

}  // namespace vx9kr::bench
