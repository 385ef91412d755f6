/*
 * Matches the --in and --out names against the service's input and output port lists and reports
 * every failed match on standard error before choosing an exit status, so one run shows the
 * problems with both names.
 */
#include "cli/CommandTable.h"
#include "platform/midi/PortMatch.h"

namespace vx9kr::cli {

PortsOrExit ChoosePorts(midi::MidiService& service, const OptionValues& options,
                        FlashEnvironment& env) {
    const std::vector<midi::PortInfo> inputs = service.Inputs();
    const std::vector<midi::PortInfo> outputs = service.Outputs();
    const std::string& in = options.find("--in")->second;
    const std::string& out = options.find("--out")->second;
    const midi::PortMatch input = midi::MatchPort(inputs, in);
    const midi::PortMatch output = midi::MatchPort(outputs, out);
    if (!input.port)
        env.err << kProgramName << ": " << midi::DescribeNoChoice(input, "input", in, inputs)
                << "\n";
    if (!output.port)
        env.err << kProgramName << ": " << midi::DescribeNoChoice(output, "output", out, outputs)
                << "\n";
    env.err.flush();
    // A name left ambiguous outranks one that matched nothing: an ambiguous input with an
    // unmatched output still gives EXIT_USAGE.
    if (!input.ambiguous.empty() || !output.ambiguous.empty())
        return {std::nullopt, EXIT_USAGE};
    if (!input.port || !output.port)
        return {std::nullopt, EXIT_FAILED};
    return {ChosenPorts{*input.port, *output.port}, EXIT_OK};
}

}  // namespace vx9kr::cli
