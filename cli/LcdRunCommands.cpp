#include <optional>

#include "cli/CommandTable.h"
#include "cli/ConsoleReport.h"
#include "panelflash/engine/LcdCommands.h"
#include "panelflash/engine/LcdMidiLink.h"
#include "panelflash/engine/LcdOutcome.h"
#include "panelflash/engine/LcdOutcomeTrace.h"
#include "panelflash/engine/LcdRunBracket.h"
#include "panelflash/engine/LcdUpdater.h"

namespace vx9kr::cli {
namespace {

// The bracket of one LCD run as Panelflash's dialog has it, with the worker's body run on this
// thread: nothing else needs serving while it runs.
int RunOnDevice(const OptionValues& options, FlashEnvironment& env,
                const std::optional<std::int16_t>& exeMode, const std::string& what) {
    const std::unique_ptr<midi::MidiService> service = OpenService(env, DeviceStart::Normal);
    if (!service)
        return EXIT_FAILED;
    const PortsOrExit chosen = ChoosePorts(*service, options, env);
    if (!chosen.ports)
        return chosen.exitStatus;
    const ChosenPorts& ports = *chosen.ports;

    ConsoleReport report(env.out, env.err, env.outIsTerminal);
    CLcdMidiLink link(*service, env.clock);
    CLcdUpdater updater(link, report, env.clock);
    if (!BeginLcdRun(link, report, ports.out.name, ports.in.name)) {
        env.err << kProgramName << ": " << link.OpenFailure() << "\n";
        return EXIT_FAILED;
    }
    std::string folder;
    LcdOutcome outcome;
    if (exeMode) {
        // The operator's choice only starts the run: the files and the device may overrule it
        // (CLcdRunMode says when and why), as they do in Panelflash.
        updater.RunMode().Choose(*exeMode);
        folder = options.find("--folder")->second;
        outcome = RunLcdWorker(report, [&] { return updater.RunUpdate(folder); });
    } else {
        outcome = RunLcdWorker(report, [&] { return updater.RunAdErase(); });
    }
    EndLcdRun(link, report, outcome, folder);
    env.trace->Note(LcdOutcomeTraceText(outcome));
    if (outcome.Succeeded())
        return EXIT_OK;
    env.err << kProgramName << ": " << what << " failed: " << LcdOutcomeText(outcome) << "\n";
    return EXIT_FAILED;
}

}  // namespace

int RunLcdCommand(const OptionValues& options, FlashEnvironment& env) {
    std::int16_t exeMode = EXEMODE_REMOVEDIR;
    if (const auto mode = options.find("--mode"); mode != options.end()) {
        if (mode->second == "1")
            exeMode = EXEMODE_ERASE;
        else if (mode->second == "2")
            exeMode = EXEMODE_COPYONLY;
        else if (mode->second != "0")
            return UsageError(env, "--mode takes 0, 1 or 2, not '" + mode->second + "'");
    }
    return RunOnDevice(options, env, exeMode, "LCD update");
}

int RunEraseAdCommand(const OptionValues& options, FlashEnvironment& env) {
    return RunOnDevice(options, env, std::nullopt, "AD firmware erase");
}

}  // namespace vx9kr::cli
