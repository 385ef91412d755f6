#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/TraceFile.h"
#include "platform/midi/MidiService.h"

namespace vx9kr {

// The environment variable that names the file a program traces its MIDI messages to.
inline constexpr const char* kTraceVariable = "VX9KR_TRACE";

// What kTraceVariable holds; empty when it is not set.
std::string TraceFileFromEnvironment();

// The trace a program keeps for the people who support its operator, when it is asked for one:
// its name and version first, then its MIDI service, ports and messages, the outcome of each run,
// and its end. Off when no file is named: then nothing is written and nothing is wrapped. A file
// that cannot be written is said once on `err`, and the program goes on without a trace.
class ProgramTrace {
  public:
    ProgramTrace(const std::string& file, std::string program, std::string_view version,
                 std::ostream& err);
    // Writes what is waiting and notes the end; says on `err` a write that failed.
    ~ProgramTrace();
    ProgramTrace(const ProgramTrace&) = delete;
    ProgramTrace& operator=(const ProgramTrace&) = delete;

    // The service as it is when the trace is off; else in front of it, tracing its ports.
    std::unique_ptr<midi::MidiService> Wrap(std::unique_ptr<midi::MidiService> service) const;
    // A line of the program's own, such as a run's outcome; nothing when off.
    void Note(std::string_view text) const;
    // The trace, or null when off.
    const std::shared_ptr<TraceFile>& File() const { return file_; }

  private:
    std::string name_;
    std::string program_;
    std::ostream& err_;
    std::shared_ptr<TraceFile> file_;
};

}  // namespace vx9kr
