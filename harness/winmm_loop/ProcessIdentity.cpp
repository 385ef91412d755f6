/*
 * Identifies a process by its id together with its creation time, so that a process which later
 * reuses the id is told apart. IsAlive opens the process and requires both that it has not yet
 * exited and that its creation time matches.
 */
#include "harness/winmm_loop/ProcessIdentity.h"

#include <windows.h>

namespace vx9kr::loop {
namespace {

std::uint64_t CreationTime(HANDLE process) {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) {
        // Gives 0 when the times cannot be read, so IsAlive then compares 0 with the stored time.
        return 0;
    }
    return (static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

}  // namespace

ProcessIdentity CurrentProcess() {
    return {GetCurrentProcessId(), CreationTime(GetCurrentProcess())};
}

bool IsAlive(const ProcessIdentity& process) {
    if (process.pid == 0) {
        return false;
    }
    HANDLE handle =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, process.pid);
    if (handle == nullptr) {
        return false;
    }
    const bool alive =
        WaitForSingleObject(handle, 0) == WAIT_TIMEOUT && CreationTime(handle) == process.createdAt;
    CloseHandle(handle);
    return alive;
}

}  // namespace vx9kr::loop
