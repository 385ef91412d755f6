/*
 * Opens the trace a program is asked for and stamps it with the program's name and version.
 * Afterwards Wrap puts a TracingService that shares the same TraceFile in front of the MIDI
 * service, Note adds the program's own lines, and the destructor writes "end" and closes the file.
 * With no file named, or one that cannot be opened, file_ stays null and every member does
 * nothing.
 */
#include "platform/ProgramTrace.h"

#include <cstdlib>

#include "platform/Paths.h"
#include "platform/midi/TracingService.h"

namespace vx9kr {

std::string TraceFileFromEnvironment() {
#ifdef _WIN32
    // A file name in any script: the wide environment holds it whatever the system's code page.
    const wchar_t* value = _wgetenv(L"VX9KR_TRACE");
    if (!value)
        return "";
    // u8string yields char8_t, so its bytes are copied into a plain string holding the same UTF-8
    // text.
    const std::u8string text = std::filesystem::path(value).u8string();
    return std::string(text.begin(), text.end());
#else
    const char* value = std::getenv(kTraceVariable);
    return value ? value : "";
#endif
}

ProgramTrace::ProgramTrace(const std::string& file, std::string program, std::string_view version,
                           std::ostream& err)
    : name_(file), program_(std::move(program)), err_(err) {
    if (file.empty())
        return;
    Result<std::shared_ptr<TraceFile>> opened = TraceFile::Open(PathFromText(file), program_);
    if (!opened) {
        err_ << program_ << ": cannot write the trace to '" << file << "': " << opened.Error()
             << "; going on without it\n";
        err_.flush();
        return;
    }
    file_ = std::move(*opened);
    file_->Note("program " + program_ + " " + std::string(version));
}

ProgramTrace::~ProgramTrace() {
    if (!file_)
        return;
    file_->Note("end");
    // Close waits for the writer, so every note up to and including "end" is either on disk or
    // reported here.
    if (const Result<void> closed = file_->Close(); !closed) {
        err_ << program_ << ": the trace in '" << name_ << "' stops short: " << closed.Error()
             << "\n";
        err_.flush();
    }
}

std::unique_ptr<midi::MidiService> ProgramTrace::Wrap(
    std::unique_ptr<midi::MidiService> service) const {
    if (!file_)
        return service;
    return std::make_unique<midi::TracingService>(std::move(service), file_);
}

void ProgramTrace::Note(std::string_view text) const {
    if (file_)
        file_->Note(text);
}

}  // namespace vx9kr
