#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

#include "harness/TempFolder.h"

// The built vx9kr-flash itself, started as an operator's script starts it, for what needs no
// waiting on a device.

namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
std::wstring Utf16(const std::string& text) {
    const int length = static_cast<int>(text.size());
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), length, wide.data(), size);
    return wide;
}
#endif

struct Outcome {
    int status = -1;
    std::string output;
};

// Runs the program with these arguments (shell syntax, UTF-8) on the simulated device.
Outcome RunProgram(const std::string& arguments) {
#ifdef _WIN32
    _putenv_s("VX9KR_MIDI", "simulator");
    // cmd.exe takes off one pair of outer quotes. In UTF-16, the command reaches the program
    // whole whatever the system's code page.
    const std::string command = "\"\"" VX9KR_FLASH_PROGRAM "\" " + arguments + "\"";
    FILE* pipe = _wpopen(Utf16(command).c_str(), L"r");
#else
    setenv("VX9KR_MIDI", "simulator", 1);
    const std::string command = "'" VX9KR_FLASH_PROGRAM "' " + arguments;
    FILE* pipe = popen(command.c_str(), "r");
#endif
    Outcome outcome;
    if (!pipe)
        return outcome;
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        outcome.output.append(buffer, n);
#ifdef _WIN32
    outcome.status = _pclose(pipe);
#else
    const int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    return outcome;
}

TEST(FlashProgramTest, ListsTheSimulatedDevicesPorts) {
    const Outcome outcome = RunProgram("ports");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output, "in\t0\tVX9KR Simulator\nout\t0\tVX9KR Simulator\n");
}

// The variable that every program of the kit reads, for a trace of a whole session.
void SetTraceVariable(const std::string& file) {
#ifdef _WIN32
    _putenv_s("VX9KR_TRACE", file.c_str());
#else
    if (file.empty())
        unsetenv("VX9KR_TRACE");
    else
        setenv("VX9KR_TRACE", file.c_str(), 1);
#endif
}

TEST(FlashProgramTest, TracesToTheFileThatTheVariableNames) {
    vx9kr::test::TempFolder folder;
    const fs::path file = folder.Path() / "trace.txt";
    SetTraceVariable(file.string());
    const Outcome outcome = RunProgram("ports");
    SetTraceVariable("");
    EXPECT_EQ(outcome.status, 0);
    std::FILE* trace = std::fopen(file.string().c_str(), "rb");
    ASSERT_NE(trace, nullptr);
    std::string text(4096, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), trace));
    std::fclose(trace);
    for (const char* note :
         {" program vx9kr-flash " VX9KR_VERSION "\n", " service simulator\n", " end\n"})
        EXPECT_NE(text.find(note), std::string::npos) << text;
    // Without the variable nothing more is written.
    EXPECT_EQ(RunProgram("ports").status, 0);
    EXPECT_EQ(fs::file_size(file), text.size());
}

TEST(FlashProgramTest, AnswersHelpAndVersion) {
    const Outcome help = RunProgram("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.output.rfind("usage: vx9kr-flash ports\n", 0), 0u) << help.output;
    const Outcome version = RunProgram("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "vx9kr-flash " VX9KR_VERSION "\n");
}

TEST(FlashProgramTest, UsageErrorExitsWith2AndExplainsOnStandardError) {
    const Outcome alone = RunProgram("lcd --in X --out X --mode 7 --folder .");
    EXPECT_EQ(alone.status, 2);
    EXPECT_EQ(alone.output, "");
    const Outcome merged = RunProgram("lcd --in X --out X --mode 7 --folder . 2>&1");
    EXPECT_EQ(merged.output.rfind("vx9kr-flash: --mode takes 0, 1 or 2, not '7'\nusage: ", 0), 0u)
        << merged.output;
}

// A file in a folder whose name is no ASCII, typed with backslashes as on Windows: the program
// reads the name as typed on every platform.
TEST(FlashProgramTest, InfoReadsAFileInAFolderOfAnyNameTypedWithBackslashes) {
    const vx9kr::test::TempFolder temp;
    const fs::path folder = temp.Path() / fs::path(u8"Fïrmwäre €");
    fs::create_directory(folder);
    fs::copy_file(VX9KR_DEMO_MAIN_IMAGE, folder / "vx9kr_v120.pgm");
    const std::u8string root = temp.Path().u8string();
    const std::string typed =
        std::string(root.begin(), root.end()) + "\\Fïrmwäre €\\vx9kr_v120.pgm";
    const Outcome outcome = RunProgram("info \"" + typed + "\"");
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.output.rfind("model name:       VX9KR\n", 0), 0u) << outcome.output;
}

// The build lists the demonstration firmware with CMake's SHA-256; the program checks it with its
// own, so each digest is a second opinion on the other.
TEST(FlashProgramTest, CheckFindsTheBuildsFirmwareAsItsListSays) {
    const Outcome outcome = RunProgram("check \"" VX9KR_DEMO_DATA "\"");
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("LCD/qrx41m.bin: matches\n"), std::string::npos)
        << outcome.output;
    EXPECT_NE(outcome.output.find("Main/vx9kr_v120.pgm: matches\n"), std::string::npos)
        << outcome.output;
    EXPECT_EQ(outcome.output.find("differs"), std::string::npos) << outcome.output;
    const Outcome info = RunProgram("info \"" VX9KR_DEMO_MAIN_IMAGE "\"");
    EXPECT_EQ(info.status, 0);
    EXPECT_TRUE(info.output.ends_with("\nSHA256SUMS:       matches\n")) << info.output;
}

#ifdef _WIN32
// Ctrl-C ends a run at once with 130, as SIGINT does elsewhere; here during the pauses that follow
// the opening of the ports in a Main CPU load, five seconds in all. The program gets a console of
// its own, which the test joins to press the key there. (Ctrl-Break takes the same way in the
// program; Wine sends it to no console, so it is not pressed here.)
TEST(FlashProgramTest, CtrlCEndsARunAtOnceWith130) {
    _putenv_s("VX9KR_MIDI", "simulator");
    std::string command = "\"" VX9KR_FLASH_PROGRAM
                          "\" main --in \"VX9KR Simulator\" --out "
                          "\"VX9KR Simulator\" --file \"" VX9KR_DEMO_MAIN_IMAGE "\"";
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE fromProgram = nullptr;
    HANDLE toUs = nullptr;
    ASSERT_TRUE(CreatePipe(&fromProgram, &toUs, &inherited, 0));
    SetHandleInformation(fromProgram, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = toUs;
    startup.hStdError = toUs;
    PROCESS_INFORMATION program{};
    ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NEW_CONSOLE,
                               nullptr, nullptr, &startup, &program));
    CloseHandle(toUs);
    // Under way once it has said what it does first.
    char said[64] = {};
    DWORD length = 0;
    EXPECT_TRUE(ReadFile(fromProgram, said, sizeof said - 1, &length, nullptr));
    FreeConsole();
    EXPECT_TRUE(AttachConsole(program.dwProcessId));
    SetConsoleCtrlHandler(nullptr, TRUE);
    EXPECT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
    FreeConsole();
    // Only the key gives 130: the load itself ends with 0 or 1.
    const DWORD ended = WaitForSingleObject(program.hProcess, 60000);
    DWORD status = 0;
    GetExitCodeProcess(program.hProcess, &status);
    if (ended != WAIT_OBJECT_0)
        TerminateProcess(program.hProcess, 1);
    EXPECT_EQ(ended, WAIT_OBJECT_0) << said;
    EXPECT_EQ(status, 130u) << said;
    CloseHandle(fromProgram);
    CloseHandle(program.hThread);
    CloseHandle(program.hProcess);
}
#endif

}  // namespace
