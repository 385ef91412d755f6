// vx9kr-flash: the kit's updates from a terminal or a script. See RunFlashCommand.
#include <cstdio>
#include <cwchar>
#include <iostream>
#include <string>
#include <vector>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "cli/FlashCommand.h"
#include "platform/SystemClock.h"
#include "sim/SimulatedVx9kr.h"

namespace {

bool StandardOutputIsTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stdout)) != 0;
#else
    return isatty(STDOUT_FILENO) == 1;
#endif
}

#ifdef _WIN32
// Ctrl-C and Ctrl-Break end the program at once with the status a shell gives a program ended by
// SIGINT, as elsewhere; Windows' own handler would end it with STATUS_CONTROL_C_EXIT instead.
BOOL WINAPI EndOnInterrupt(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    TerminateProcess(GetCurrentProcess(), 130);
    return TRUE;
}

// The arguments in UTF-8, as the kit reads all text: taken from the wide command line, a name in
// any script reaches the program whatever the system's code page.
std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        const int length = static_cast<int>(std::wcslen(argv[i]));
        const int size =
            WideCharToMultiByte(CP_UTF8, 0, argv[i], length, nullptr, 0, nullptr, nullptr);
        std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
        if (size > 0)
            WideCharToMultiByte(CP_UTF8, 0, argv[i], length, text.data(), size, nullptr, nullptr);
        arguments.push_back(std::move(text));
    }
    return arguments;
}
#endif

int Run(const std::vector<std::string>& arguments) {
    vx9kr::SystemClock clock;
    auto openService = [&clock](vx9kr::cli::DeviceStart start) {
        return vx9kr::midi::CreateMidiService(vx9kr::midi::ServiceChoiceFromEnvironment(), clock,
                                              start == vx9kr::cli::DeviceStart::BootMode
                                                  ? vx9kr::sim::SimulatedVx9krInBootMode()
                                                  : vx9kr::sim::SimulatedVx9kr());
    };
    vx9kr::cli::FlashEnvironment env{openService,
                                     clock,
                                     std::cout,
                                     std::cerr,
                                     StandardOutputIsTerminal(),
                                     vx9kr::TraceFileFromEnvironment()};
    return vx9kr::cli::RunFlashCommand(arguments, env);
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    SetConsoleCtrlHandler(EndOnInterrupt, TRUE);
    return Run(Utf8Arguments(argc, argv));
}
#else
int main(int argc, char** argv) {
    return Run({argv + 1, argv + argc});
}
#endif
