#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/Tap.h"
#include "platform/Clock.h"
#include "platform/midi/MidiService.h"

namespace vx9kr::bench {

enum class Loader { Lcd, Main };

// One update as vx9kr-flash runs it (the engines' bodies as Panelflash's worker and Coreflash's
// dialog run them), and what crossed the service meanwhile.
struct KitRun {
    int status = -1;
    Clock::Duration span{0};  // on the run's clock
    std::chrono::nanoseconds wall{0};
    std::chrono::steady_clock::time_point wallBegin{};
    std::vector<TapEvent> events;
};

// Runs the update of `input` (the LCD folder or the .pgm file) through `service`; `note`: keeps
// every message that crossed it.
KitRun RunKit(Loader loader, std::unique_ptr<midi::MidiService> service, Clock& clock,
              const std::string& in, const std::string& out, const std::filesystem::path& input,
              bool note = true);

// The pause that the protocol puts before the request `index` of a run.
std::chrono::milliseconds PauseBefore(Loader loader, std::size_t index,
                                      const std::vector<std::uint8_t>& request);

// What the host handed the service, in order.
std::vector<std::vector<std::uint8_t>> Requests(const std::vector<TapEvent>& events);

// The time from a message's delivery to the host to the host's next request, in microseconds,
// by the request's ordinal in the run.
using Turnaround = std::pair<std::size_t, double>;

// The turnarounds of a run, leaving out the requests that the protocol pauses before.
std::vector<Turnaround> Turnarounds(Loader loader, const std::vector<TapEvent>& events);

// Whether the host builds the request from the firmware (a block of it, its sum, the next file
// read), rather than sending a fixed message.
bool CarriesFirmwareWork(Loader loader, const std::vector<std::uint8_t>& request);

// The values of the turnarounds whose requests `keep` accepts.
std::vector<double> Values(const std::vector<Turnaround>& turnarounds,
                           const std::vector<std::vector<std::uint8_t>>& requests,
                           const std::function<bool(const std::vector<std::uint8_t>&)>& keep);

double Median(std::vector<double> values);
double Percentile99(std::vector<double> values);

// The floor: the recorded requests sent again over `service`, each after the protocol's pause
// and once the answer to the one before has come, and nothing else.
struct Replay {
    std::chrono::nanoseconds wall{0};
    std::vector<Turnaround> turnarounds;
    std::size_t unanswered = 0;
};
Replay ReplayRequests(Loader loader, midi::MidiService& service, const std::string& in,
                      const std::string& out,
                      const std::vector<std::vector<std::uint8_t>>& requests);

}  // namespace vx9kr::bench
