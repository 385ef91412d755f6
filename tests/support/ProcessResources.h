#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace vx9kr::test {

// What this process holds, as the system counts it: read where the system shows it in /proc.
struct ProcessResources {
    long residentKb = 0;
    long threads = 0;
    long openFiles = 0;
};

#ifdef __linux__
inline constexpr bool kProcessResourcesReadable = true;
#else
inline constexpr bool kProcessResourcesReadable = false;
#endif

// The sanitizers hold freed memory back on purpose, and look for leaks themselves.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kResidentMemoryTells = false;
#else
inline constexpr bool kResidentMemoryTells = true;
#endif

// How far resident memory may move between two moments of the same work: the allocator's pages.
inline constexpr long kResidentSlackKb = 1024;

// The C library's allocator keeps freed blocks for reuse, and whether the device's 4 MiB copies of
// its memory come back to the system when freed depends on the sizes freed before them; handing
// back what is free first makes resident memory count what the process still holds.
inline ProcessResources HeldNow() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    ProcessResources held;
    std::ifstream status("/proc/self/status");
    for (std::string key; status >> key;) {
        if (key == "VmRSS:")
            status >> held.residentKb;
        else if (key == "Threads:")
            status >> held.threads;
    }
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/proc/self/fd", error), end;
         !error && entry != end; entry.increment(error))
        ++held.openFiles;
    return held;
}

// Whether `later` holds nothing more than `earlier`: threads and open files no more, resident
// memory within the slack where it tells.
inline bool HoldsNoMore(const ProcessResources& later, const ProcessResources& earlier) {
    return later.threads <= earlier.threads && later.openFiles <= earlier.openFiles &&
           (!kResidentMemoryTells || later.residentKb <= earlier.residentKb + kResidentSlackKb);
}

inline std::string Describe(const ProcessResources& held) {
    return std::to_string(held.residentKb) + " KB resident, " + std::to_string(held.threads) +
           " threads, " + std::to_string(held.openFiles) + " open files";
}

// "after run 5: ...; after run 20: ...", for a test's output and its failure message.
inline std::string DescribeRuns(int earlyRuns, const ProcessResources& early, int runs,
                                const ProcessResources& last) {
    return "after run " + std::to_string(earlyRuns) + ": " + Describe(early) + "; after run " +
           std::to_string(runs) + ": " + Describe(last);
}

}  // namespace vx9kr::test
