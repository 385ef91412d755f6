/*
 * Reads a vx9kr-flash command line against the tables of commands and options and runs the chosen
 * command's body. RunFlashCommand handles --help and --version first, then finds the command, then
 * lets ParseOptions fill an OptionValues map keyed by option name, with the single operand under
 * kOperand. The same two tables also produce the synopsis and the usage text, so a command or
 * option added to them appears in the help without other changes. Usage errors all go through
 * UsageError, which prints the problem with the synopsis and returns EXIT_USAGE.
 */
#include "cli/FlashCommand.h"

#include <algorithm>

#include "cli/CommandTable.h"

namespace vx9kr::cli {
namespace {

// Linear search over the command table; null for an unknown name lets the caller decide between
// "unknown option" and "unknown command".
const CommandInfo* FindCommand(std::string_view name) {
    for (const CommandInfo& command : KnownCommands()) {
        if (command.name == name)
            return &command;
    }
    return nullptr;
}

const CommandOption* FindOption(const CommandInfo& command, std::string_view name) {
    for (const CommandOption& option : command.options) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}

// Dereferences the search result without checking it, so every option name used in a command's
// options must also appear in KnownOptions.
const OptionInfo& DescribeOption(std::string_view name) {
    const auto& options = KnownOptions();
    return *std::find_if(options.begin(), options.end(),
                         [name](const OptionInfo& option) { return option.name == name; });
}

// For lcd this gives "vx9kr-flash lcd --in NAME --out NAME --folder DIR [--mode 0|1|2]": --mode is
// bracketed as optional and --trace is left out because its inSynopsis is false.
std::string Synopsis(const CommandInfo& command) {
    std::string line = std::string(kProgramName) + " " + std::string(command.name);
    for (const CommandOption& option : command.options) {
        if (!option.inSynopsis)
            continue;
        const OptionInfo& described = DescribeOption(option.name);
        const std::string text = std::string(described.name) + " " + std::string(described.value);
        line += option.required ? " " + text : " [" + text + "]";
    }
    if (!command.operand.empty())
        line += " " + std::string(command.operand);
    return line;
}

// Text in a column of its own, each of its lines after the first indented to `column`.
std::string Indented(std::string_view text, std::size_t column) {
    // Each newline in the help is followed by `column` spaces, so its continuation lines start
    // under the first line's text instead of at the left margin.
    std::string result;
    for (char c : text) {
        result += c;
        if (c == '\n')
            result.append(column, ' ');
    }
    return result;
}

std::string Padded(std::string text, std::size_t width) {
    // Pads to `width`, but always leaves at least two spaces after the text: "erase-ad" (8
    // characters) at width 12 becomes 12 characters, while an 11-character name would become 13.
    text.resize(std::max(text.size() + 2, width), ' ');
    return text;
}

// The options that follow the command's name, each with its value, and its operand.
int ParseOptions(const CommandInfo& command, const std::vector<std::string>& args,
                 FlashEnvironment& env, OptionValues& values) {
    // Starts at 1 because args[0] is the command's name, which RunFlashCommand has already
    // matched.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An argument without a leading "--" is the operand; a second one, or any one for a
        // command with no operand, is rejected.
        if (arg.rfind("--", 0) != 0) {
            if (command.operand.empty() || values.count(kOperand))
                return UsageError(env, "unexpected argument '" + arg + "'");
            values[kOperand] = arg;
            continue;
        }
        // Only options listed for this command are accepted, so "--file" given to lcd is a usage
        // error even though another command knows it.
        if (!FindOption(command, arg)) {
            return UsageError(env, std::string(command.name) + " takes no option '" + arg + "'");
        }
        // A value that looks like an option is an option whose value was left out before it.
        if (i + 1 == args.size() || args[i + 1].rfind("--", 0) == 0)
            return UsageError(env, arg + " needs a value");
        // A repeated option is an error rather than letting the later value replace the earlier
        // one.
        if (values.count(arg))
            return UsageError(env, arg + " is given twice");
        // Pre-increment consumes the value, so the loop's own increment moves on to the argument
        // after it.
        values[arg] = args[++i];
    }
    // Required options are checked only after the whole line is read, so options may come in any
    // order.
    for (const CommandOption& option : command.options) {
        if (option.required && !values.count(option.name)) {
            return UsageError(env,
                              std::string(command.name) + " needs " + std::string(option.name));
        }
    }
    if (!command.operand.empty() && !values.count(kOperand)) {
        return UsageError(env,
                          std::string(command.name) + " needs " + std::string(command.operand));
    }
    return EXIT_OK;
}

}  // namespace

const std::vector<OptionInfo>& KnownOptions() {
    // Built once on first call; the "\n" inside help texts are where Indented breaks them into the
    // usage text's second column.
    static const std::vector<OptionInfo> options{
        {"--in", "NAME",
         "the MIDI input that the device's MIDI OUT reaches: a port's exact name,\n"
         "or the beginning of one in any letter case"},
        {"--out", "NAME", "the MIDI output that reaches the device's MIDI IN, found the same way"},
        {"--folder", "DIR", "the folder that holds the five LCD update files"},
        {"--mode", "0|1|2",
         "how the device's file store is prepared, as the ini key ExeMode says:\n"
         "0 remove its directory and swap the new files in at the end (default),\n"
         "1 erase it first, 2 copy only"},
        {"--file", "FILE.pgm", "the Main CPU firmware image to load"},
        {"--trace", "FILE",
         "lcd, erase-ad and main: appends every MIDI message sent and received\n"
         "to FILE, for support; without it, to the file VX9KR_TRACE names, if any"},
    };
    return options;
}

const std::vector<CommandInfo>& KnownCommands() {
    // In {"--mode", false} the flag marks the option optional; {"--trace", false, false} makes
    // --trace both optional and absent from the synopsis. Commands with an empty options list take
    // only their operand, if any.
    static const std::vector<CommandInfo> commands{
        {"ports",
         "lists the MIDI ports: in or out, number and name, tab-separated",
         {},
         &RunPortsCommand},
        {"lcd",
         "copies the LCD update files of DIR into the LCD CPU",
         {{"--in"}, {"--out"}, {"--folder"}, {"--mode", false}, {"--trace", false, false}},
         &RunLcdCommand},
        {"erase-ad",
         "erases the AD firmware that the LCD CPU holds",
         {{"--in"}, {"--out"}, {"--trace", false, false}},
         &RunEraseAdCommand},
        {"main",
         "loads FILE.pgm into the Main CPU, started in boot mode",
         {{"--in"}, {"--out"}, {"--file"}, {"--trace", false, false}},
         &RunMainCommand},
        {"info",
         "checks FILE.pgm as a load does and shows what it holds",
         {},
         &RunInfoCommand,
         "FILE.pgm"},
        {"check",
         "checks each file that DIR's SHA256SUMS lists against its digest",
         {},
         &RunCheckCommand,
         "DIR"},
    };
    return commands;
}

std::string SynopsisText() {
    std::string text;
    // The first line starts with "usage: " and each later one with seven spaces of the same width,
    // so the command names line up.
    std::string lead = "usage: ";
    for (const CommandInfo& command : KnownCommands()) {
        text += lead + Synopsis(command) + "\n";
        lead = "       ";
    }
    // After the loop `lead` is the indentation, so the --help/--version line lines up with the
    // command lines.
    return text + lead + kProgramName + " --help | --version\n";
}

std::string UsageText() {
    std::string text = SynopsisText() + "\n";
    text += "Updates the firmware of a VX9KR over MIDI.\n\n";
    constexpr std::size_t kCommandColumn = 12;
    for (const CommandInfo& command : KnownCommands()) {
        text += "  " + Padded(std::string(command.name), kCommandColumn) +
                std::string(command.summary) + "\n";
    }
    text += "\n";
    constexpr std::size_t kOptionColumn = 18;
    for (const OptionInfo& option : KnownOptions()) {
        // The continuation indent is the column plus 2 to account for the two-space lead, so
        // wrapped help lines align with the first line of help.
        text += "  " +
                Padded(std::string(option.name) + " " + std::string(option.value), kOptionColumn) +
                Indented(option.help, kOptionColumn + 2) + "\n";
    }
    text += "  " + Padded("--help", kOptionColumn) + "shows this text\n";
    text += "  " + Padded("--version", kOptionColumn) + "shows the program's version\n\n";
    text +=
        "Before lcd or main sends anything, each file it is to send is checked against\n"
        "the SHA256SUMS in its folder or the folder above, where there is one: a file\n"
        "that the list does not name or that does not match ends the command with 1.\n"
        "info says what that list says of FILE.pgm.\n\n";
    text += std::string(midi::kServiceVariable) +
            " chooses the MIDI service: system (the default), simulator (a simulated\n"
            "VX9KR in this program), jack (a JACK server), or one of the system's own by\n"
            "its name: alsa, core or winmm.\n"
            "Exit status: 0 success, 1 failure, 2 usage error.\n";
    return text;
}

int UsageError(FlashEnvironment& env, const std::string& problem) {
    env.err << kProgramName << ": " << problem << "\n"
            << SynopsisText() << "Run '" << kProgramName << " --help' for more.\n";
    env.err.flush();
    return EXIT_USAGE;
}

std::unique_ptr<midi::MidiService> OpenService(FlashEnvironment& env, DeviceStart start) {
    // The service is opened with the given DeviceStart; an empty choice carries the reason in its
    // error.
    midi::ServiceChoice choice = env.openService(start);
    if (!choice) {
        env.err << kProgramName << ": no MIDI service: " << choice.Error() << "\n";
        env.err.flush();
        return nullptr;
    }
    // A service that reaches no port says why, once; the command cannot go on without ports.
    if (const Result<void> reachable = (*choice)->Reachable(); !reachable) {
        env.err << kProgramName << ": " << reachable.Error() << "\n";
        env.err.flush();
        return nullptr;
    }
    // Every command's service goes through the trace wrapper, so any MIDI traffic can be logged
    // without the command bodies knowing.
    return env.trace->Wrap(std::move(*choice));
}

int RunFlashCommand(const std::vector<std::string>& args, FlashEnvironment& env) {
    if (args.empty())
        return UsageError(env, "no command given");
    const std::string& first = args.front();
    // --help and --version are accepted only as the first argument here; a --help after a command
    // is handled further down.
    if (first == "--help" || first == "-h") {
        env.out << UsageText();
        env.out.flush();
        return EXIT_OK;
    }
    if (first == "--version") {
        env.out << kProgramName << " " << VX9KR_VERSION << "\n";
        env.out.flush();
        return EXIT_OK;
    }
    const CommandInfo* command = FindCommand(first);
    if (!command) {
        return UsageError(env, first.rfind("-", 0) == 0 ? "unknown option '" + first + "'"
                                                        : "unknown command '" + first + "'");
    }
    // A --help anywhere after a known command prints the usage before option parsing, so it works
    // even when the rest of the line would fail to parse.
    if (std::find(args.begin() + 1, args.end(), "--help") != args.end()) {
        env.out << UsageText();
        env.out.flush();
        return EXIT_OK;
    }
    OptionValues values;
    if (const int status = ParseOptions(*command, args, env, values); status != EXIT_OK)
        return status;
    const auto named = values.find("--trace");
    // A --trace on the command line wins over the environment's trace file.
    const ProgramTrace trace(named != values.end() ? named->second : env.traceFile, kProgramName,
                             VX9KR_VERSION, env.err);
    // The body gets a copy whose trace points at the local `trace`, so the caller's environment
    // stays unchanged and the pointer is valid only while the body runs.
    FlashEnvironment traced = env;
    traced.trace = &trace;
    return command->body(values, traced);
}

}  // namespace vx9kr::cli
