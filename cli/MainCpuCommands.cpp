/*
 * Runs the Main CPU update and the file information command. The update opens a service for a
 * device started in boot mode, chooses its ports, and hands the file and the port numbers to a
 * load sequence that reports through a console report; the outcome is traced and, on failure,
 * worded. The info command needs no device: it reads a .pgm, then prints its header fields, region
 * sums and what the covering checksum list says of it.
 */
#include <cstdio>

#include "cli/CommandTable.h"
#include "cli/ListWords.h"
#include "cli/LoadConsoleReport.h"
#include "coreflash/engine/FirmwareImage.h"
#include "coreflash/engine/LoadOutcomeTrace.h"
#include "coreflash/engine/LoadSequence.h"
#include "coreflash/engine/MainCpuLink.h"
#include "coreflash/engine/StatusTextReporter.h"
#include "platform/Format.h"
#include "platform/Paths.h"

namespace vx9kr::cli {
namespace {

// Gives an inclusive range whose end is added in 64 bits and then narrowed; address 0x1000 and
// size 0x100 give 0x00001000..0x000010FF (256 bytes).
std::string Region(std::uint32_t address, std::uint32_t size) {
    if (size == 0)
        return "none";
    return Format("0x%08X..0x%08X (%u bytes)", address,
                  static_cast<unsigned>(std::uint64_t{address} + size - 1), size);
}

}  // namespace

int RunMainCommand(const OptionValues& options, FlashEnvironment& env) {
    const std::unique_ptr<midi::MidiService> service = OpenService(env, DeviceStart::BootMode);
    if (!service)
        return EXIT_FAILED;
    const PortsOrExit chosen = ChoosePorts(*service, options, env);
    if (!chosen.ports)
        return chosen.exitStatus;
    const ChosenPorts& ports = *chosen.ports;

    LoadConsoleReport report(env.out, env.outIsTerminal);
    CMainCpuLink link(*service, env.clock);
    CLoadSequence sequence(env.clock);
    // The options must hold --file, since its entry is used without a check; its text is read as a
    // path the same way on every platform.
    const LoadOutcome outcome = sequence.Run(PathFromText(options.find("--file")->second),
                                             ports.out.number, ports.in.number, link, report);
    env.trace->Note(LoadOutcomeTraceText(outcome));
    if (outcome == LOAD_COMPLETE)
        return EXIT_OK;
    env.err << kProgramName << ": Main CPU update failed: " << LoadOutcomeText(outcome) << "\n";
    // Only a failed file check has more to say, taken from the sequence's own file check.
    if (outcome == LOAD_FAILED_FILE_CHECK)
        env.err << kProgramName << ": " << sequence.FileCheck().Error() << "\n";
    env.err.flush();
    return EXIT_FAILED;
}

int RunInfoCommand(const OptionValues& options, FlashEnvironment& env) {
    const std::string& file = options.find(kOperand)->second;
    CFirmwareImage image;
    CStatusTextReporter silent;
    // Read reports its failure through this reporter; the failure is printed below with the file's
    // name.
    if (const LoadOutcome read = image.Read(PathFromText(file), silent); read != LOAD_COMPLETE) {
        env.err << kProgramName << ": " << file << ": " << LoadOutcomeText(read) << "\n";
        env.err.flush();
        return EXIT_FAILED;
    }
    const std::uint32_t a1 = image.Region1Address(), n1 = image.Region1Size();
    const std::uint32_t a2 = image.Region2Address(), n2 = image.Region2Size();
    // The page count comes from the image size, so an image of 0x400000 bytes shows "of 1024"
    // pages of 4096 bytes.
    env.out << "model name:       " << image.ModelName() << "\n"
            << "version:          " << image.VersionText() << "\n"
            << Format("device selector:  0x%02X\n", image.DeviceSelector())
            << Format("block size:       0x%X (%u bytes)\n", image.BlockSize(), image.BlockSize())
            << Format("image size:       0x%X (%u bytes)\n", image.ImageSize(), image.ImageSize())
            << "region 1:         " << Region(a1, n1) << "\n"
            << "region 2:         " << Region(a2, n2) << "\n"
            << Format("present pages:    %zu of %u\n", image.PresentPages(),
                      image.ImageSize() / CFirmwareImage::PAGE_SIZE)
            << Format("region 1 sum:     0x%04X\n", image.RegionSum(a1, n1))
            << Format("region 2 sum:     0x%04X\n", image.RegionSum(a2, n2))
            << "SHA256SUMS:       " << CoveringListWords(PathFromText(file)) << "\n";
    env.out.flush();
    return EXIT_OK;
}

}  // namespace vx9kr::cli
