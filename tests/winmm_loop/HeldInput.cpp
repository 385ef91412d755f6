/*
 * Runs a second copy of this program that holds a cable's input, and drives that copy from the
 * parent. The parent creates two manual-reset events named after its own process id and starts the
 * copy with that id as its token. The copy opens the same events by name, opens the input, sets
 * ready and waits for release. Release lets the copy close the input and end; Kill ends it without
 * the close.
 */
#include "tests/winmm_loop/HeldInput.h"

#include <mmsystem.h>

#include "tests/winmm_loop/LoopDevices.h"

namespace vx9kr::loop::test {
namespace {

// Both processes build the name from the same kind and token, so the events pair up only within
// one parent's run.
std::wstring EventName(const char* kind, const std::string& token) {
    return Wide(std::string("Local\\VX9KR loop test ") + kind + " " + token);
}

}  // namespace

int HoldInput(const std::string& cable, const std::string& token) {
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, EventName("ready", token).c_str());
    HANDLE release = OpenEventW(SYNCHRONIZE, FALSE, EventName("release", token).c_str());
    const auto id = InputId(cable);
    HMIDIIN input = nullptr;
    if (ready == nullptr || release == nullptr || !id ||
        midiInOpen(&input, *id, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
        // Exits with 1 without setting ready, so the parent sees the process end instead, and
        // Holding stays false.
        return 1;
    }
    SetEvent(ready);
    // The parent releases it; a parent gone for good must not leave it holding for ever.
    WaitForSingleObject(release, 6 * kWaitMs);
    midiInClose(input);
    return 0;
}

HeldInput::HeldInput(const std::string& cable) {
    const std::string token = std::to_string(GetCurrentProcessId());
    ready_ = CreateEventW(nullptr, TRUE, FALSE, EventName("ready", token).c_str());
    release_ = CreateEventW(nullptr, TRUE, FALSE, EventName("release", token).c_str());
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(program) + L"\" " + Wide(kHoldInputArgument) +
                           L" \"" + Wide(cable) + L"\" " + Wide(token);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    if (ready_ == nullptr || release_ == nullptr ||
        !CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process_)) {
        return;
    }
    const HANDLE either[] = {ready_, process_.hProcess};
    // True only when ready fired first; if the child ends first, or neither happens within the
    // bound, it stays false.
    holding_ = WaitForMultipleObjects(2, either, FALSE, 3 * kWaitMs) == WAIT_OBJECT_0;
}

HeldInput::~HeldInput() {
    if (process_.hProcess != nullptr) {
        // A result below zero means the holder did not end within the wait, so it is ended by
        // force before its handles close.
        if (Release() < 0) {
            TerminateProcess(process_.hProcess, 1);
        }
        CloseHandle(process_.hProcess);
        CloseHandle(process_.hThread);
    }
    for (HANDLE event : {ready_, release_}) {
        if (event != nullptr) {
            CloseHandle(event);
        }
    }
}

int HeldInput::Release() {
    SetEvent(release_);
    DWORD code = 0;
    if (WaitForSingleObject(process_.hProcess, kWaitMs) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process_.hProcess, &code)) {
        return -1;
    }
    return static_cast<int>(code);
}

bool HeldInput::Kill() {
    return TerminateProcess(process_.hProcess, 9) &&
           WaitForSingleObject(process_.hProcess, kWaitMs) == WAIT_OBJECT_0;
}

}  // namespace vx9kr::loop::test
