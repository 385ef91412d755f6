// midi-loop-control: the loop cables of the running Wine prefix for scripts.
//   list                 the MIDI devices as WinMM lists them
//   vanish NAME          pulls the cable's interface out; restore NAME puts it back
//   dropped NAME         SysEx frames the cable's input dropped for want of a queued header
//   pace NAME BAUD       paces the cable at BAUD (10 bits a byte); 0 for no pacing
#include <windows.h>
// The rest of the system's headers build on the types windows.h declares.
#include <mmsystem.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "harness/winmm_loop/LoopControl.h"

namespace {

constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

std::string Narrow(const wchar_t* text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), length, nullptr, nullptr);
    narrow.resize(narrow.size() - 1);
    return narrow;
}

int List() {
    for (UINT i = 0; i < midiInGetNumDevs(); ++i) {
        MIDIINCAPSW caps{};
        if (midiInGetDevCapsW(i, &caps, sizeof(caps)) == MMSYSERR_NOERROR) {
            std::printf("in %u\t%s\n", i, Narrow(caps.szPname).c_str());
        }
    }
    for (UINT i = 0; i < midiOutGetNumDevs(); ++i) {
        MIDIOUTCAPSW caps{};
        if (midiOutGetDevCapsW(i, &caps, sizeof(caps)) == MMSYSERR_NOERROR) {
            std::printf("out %u\t%s\n", i, Narrow(caps.szPname).c_str());
        }
    }
    return EXIT_OK;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: midi-loop-control list | vanish NAME | restore NAME | dropped NAME |"
                 " pace NAME BAUD\n");
    return EXIT_USAGE;
}

int Report(bool done, const std::string& cable) {
    if (!done) {
        std::fprintf(stderr, "midi-loop-control: no loop cable named \"%s\"\n", cable.c_str());
        return EXIT_FAILED;
    }
    return EXIT_OK;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return Usage();
    }
    const std::string command = argv[1];
    if (command == "list" && argc == 2) {
        return List();
    }
    if (argc < 3) {
        return Usage();
    }
    const std::string cable = argv[2];
    vx9kr::loop::LoopControl control;
    if (!control.Reachable()) {
        std::fprintf(stderr, "midi-loop-control: the loop's shared state cannot be reached\n");
        return EXIT_FAILED;
    }
    if (command == "vanish" && argc == 3) {
        return Report(control.Vanish(cable), cable);
    }
    if (command == "restore" && argc == 3) {
        return Report(control.Restore(cable), cable);
    }
    if (command == "dropped" && argc == 3) {
        const auto dropped = control.Dropped(cable);
        if (dropped) {
            std::printf("%u\n", *dropped);
        }
        return Report(dropped.has_value(), cable);
    }
    if (command == "pace" && argc == 4) {
        char* end = nullptr;
        const unsigned long baud = std::strtoul(argv[3], &end, 10);
        if (end == argv[3] || *end != '\0') {
            return Usage();
        }
        return Report(control.SetPace(cable, static_cast<std::uint32_t>(baud)), cable);
    }
    return Usage();
}
