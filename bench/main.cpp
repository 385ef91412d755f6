// vx9kr-bench: how close the kit comes to what the wire allows. Each section prints rows of a
// Markdown table: the figure, what was measured, and the goal it is held to. Not a test: it
// never fails on a figure.
#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <thread>

#include "bench/BenchFirmware.h"
#include "bench/Runs.h"
#include "harness/ChildProcess.h"
#include "harness/DeviceOnJack.h"
#include "harness/JackServer.h"
#include "harness/TempFolder.h"
#include "platform/SystemClock.h"
#include "platform/TraceFile.h"
#include "platform/VirtualClock.h"
#include "platform/midi/TracingService.h"
#include "platform/midi/jack/JackMidiService.h"
#include "platform/midi/simulator/SimulatorService.h"
#include "sim/lcd/LcdCpuModel.h"
#include "sim/main/MainCpuModel.h"

namespace vx9kr::bench {
namespace {

using namespace std::chrono_literals;
using Seconds = std::chrono::duration<double>;

// LcdFileSet spreads this total over the LCD files in the demonstration's proportions.
constexpr std::size_t kLcdSetBytes = 360000;         // as the demonstration's: real firmware's size
// 256 pages of 4096 bytes.
constexpr std::uint32_t kMainImageBytes = 0x100000;  // 1 MiB
// The simulator's single port, used as both the input and the output of a run.
constexpr const char* kSimPort = midi::SimulatorService::kPortName;

// Makes a new model on each call, so every run and every replay starts with a device of its own.
std::shared_ptr<midi::DeviceModel> Device(Loader loader) {
    if (loader == Loader::Lcd)
        return std::make_shared<sim::LcdCpuModel>();
    return std::make_shared<sim::MainCpuModel>();
}

// The update's input in `folder`: the LCD files or the .pgm image.
std::filesystem::path Input(Loader loader, const std::filesystem::path& folder, std::size_t bytes) {
    // LCD files go under folder/LCD and Main images to folder/Main/bench.pgm. Each is listed in
    // the folder's checksum list by its path below folder, and calling again on the same folder
    // appends more lines to that list.
    if (loader == Loader::Lcd) {
        const auto files = LcdFileSet(bytes);
        WriteFolder(folder / "LCD", files);
        for (const auto& [name, content] : files)
            AddToChecksumList(folder, "LCD/" + name, content);
        return folder / "LCD";
    }
    const auto file = folder / "Main" / "bench.pgm";
    const Bytes image = MainImageFile(static_cast<std::uint32_t>(bytes));
    WriteFile(file, image);
    AddToChecksumList(folder, "Main/bench.pgm", image);
    return file;
}

const char* Name(Loader loader) {
    // The labels match the default sizes from Size; sections that use other sizes write their own
    // labels.
    return loader == Loader::Lcd ? "LCD update, 360 KB" : "Main CPU load, 1 MiB image";
}

std::size_t Size(Loader loader) {
    return loader == Loader::Lcd ? kLcdSetBytes : kMainImageBytes;
}

void Row(const std::string& figure, const std::string& measured, const std::string& goal) {
    // Flushed after each row, so finished rows show even if a later section hangs or ends the
    // program.
    std::cout << "| " << figure << " | " << measured << " | " << goal << " |\n" << std::flush;
}

std::string Fixed(double value, int decimals) {
    char text[64];
    // Fixed(1.23456, 2) gives "1.23".
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// 1. The whole update at 31250 baud in virtual time, against the sum of what it cannot avoid.
void WireBound(Loader loader) {
    test::TempFolder folder;
    const auto input = Input(loader, folder.Path(), Size(loader));
    // On the virtual clock, span is simulated time at cable speed, not how long the run actually
    // took.
    VirtualClock clock;
    auto service = std::make_unique<midi::SimulatorService>(clock, Device(loader),
                                                            midi::WireSpeed::MidiCable());
    const KitRun run = RunKit(loader, std::move(service), clock, kSimPort, kSimPort, input);
    const double perByte = Seconds(midi::WireSpeed::MidiCable().perByte).count();
    double wire = 0, device = 0, pauses = 0;
    std::size_t index = 0;
    const TapEvent* request = nullptr;
    for (const TapEvent& event : run.events) {
        // Every message, in either direction, adds its wire time.
        wire += static_cast<double>(event.bytes.size()) * perByte;
        if (event.fromHost) {
            // Each host message is a request, and its ordinal picks its protocol pause.
            pauses += Seconds(PauseBefore(loader, index++, event.bytes)).count();
            request = &event;
        } else if (request) {
            // What the answer took beyond both messages' wire time is the device's own.
            device += Seconds(event.at - request->at).count() -
                      static_cast<double>(request->bytes.size() + event.bytes.size()) * perByte;
            // Only the first device message after a request is paired with it; later ones add only
            // their wire time. For example, a 10-byte request at 0 answered by 6 bytes at 5.2 ms,
            // at 0.32 ms a byte, leaves 5.2 − 16 × 0.32 = 0.08 ms of device time.
            request = nullptr;
        }
    }
    // A device that answers at once leaves a rounding residue, not time of its own.
    device = std::max(device, 0.0);
    const double span = Seconds(run.span).count();
    // A ratio of 1 means the run took nothing beyond wire, device and pauses; the goal allows 0.1%
    // over.
    const double floor = wire + device + pauses;
    Row(std::string(Name(loader)) + " at 31250 baud, virtual time (exit " +
            std::to_string(run.status) + ")",
        Fixed(span, 3) + " s ÷ (wire " + Fixed(wire, 3) + " s + device " + Fixed(device, 3) +
            " s + pauses " + Fixed(pauses, 1) + " s) = **" + Fixed(span / floor, 4) + "**",
        "≤ 1.001");
}

std::string MedianAndP99(const std::vector<double>& us) {
    // Formats as "12.3 / 45.6 µs": the median, then the 99th percentile, one decimal each.
    return Fixed(Median(us), 1) + " / " + Fixed(Percentile99(us), 1) + " µs";
}

// 2. What the host does between an answer and the next request, against a bare replay: for
// all requests, and apart for those the host builds from the firmware and those it sends as
// they are.
void HostTurnaround(Loader loader) {
    test::TempFolder folder;
    const auto input = Input(loader, folder.Path(), Size(loader));
    // Uses the system clock and a simulator built without a wire speed, so the times are real host
    // time.
    SystemClock clock;
    const KitRun run =
        RunKit(loader, std::make_unique<midi::SimulatorService>(clock, Device(loader)), clock,
               kSimPort, kSimPort, input);
    const auto requests = Requests(run.events);
    // A fresh simulator for the replay, so its device starts as the kit's did.
    midi::SimulatorService service(clock, Device(loader));
    const Replay replay = ReplayRequests(loader, service, kSimPort, kSimPort, requests);
    const auto kit = Turnarounds(loader, run.events);
    const auto all = [](const std::vector<std::uint8_t>&) { return true; };
    const auto work = [loader](const std::vector<std::uint8_t>& r) {
        return CarriesFirmwareWork(loader, r);
    };
    const auto fixed = [loader](const std::vector<std::uint8_t>& r) {
        return !CarriesFirmwareWork(loader, r);
    };
    // The kit's and the replay's turnarounds are filtered through the same request ordinals, so
    // each row compares the same requests.
    const auto row = [&](const std::string& which, const auto& keep) {
        const auto ours = Values(kit, requests, keep);
        const auto floor = Values(replay.turnarounds, requests, keep);
        Row(std::string(Name(loader)) + ", simulator, no wire delay: turnaround median / p99, " +
                which + " (" + std::to_string(ours.size()) + ")",
            "kit " + MedianAndP99(ours) + "; replay " + MedianAndP99(floor) + "; kit ÷ floor **" +
                Fixed(Median(ours) / Median(floor), 2) + "**",
            "≤ 1.2 × floor, p99 < 200 µs");
    };
    // A failed run or an unanswered replay gets a row of its own; the three figure rows follow
    // either way.
    if (run.status != 0 || replay.unanswered != 0) {
        Row(Name(loader),
            "run ended " + std::to_string(run.status) + ", replay left " +
                std::to_string(replay.unanswered) + " unanswered",
            "");
    }
    row("all requests", all);
    row("requests built from the firmware", work);
    row("fixed requests", fixed);
}

// 3. The same update against the virtual VX9KR on a real JACK server.
void OverJack(Loader loader) {
    test::JackServer server;
    // Without a JACK server, the row says why and nothing runs.
    if (!server.Ready()) {
        Row(std::string(Name(loader)) + " over JACK", "not measured: " + server.Ready().Error(),
            "");
        return;
    }
    test::TempFolder folder;
    const auto input = Input(loader, folder.Path(), Size(loader));
    // The Main CPU device starts in Boot, the LCD device in On.
    const auto power = loader == Loader::Main ? sim::DevicePower::Boot : sim::DevicePower::On;
    const auto device = [&](const char* state) {
        sim::VirtualVx9krSetup setup;
        // Kit and replay devices keep their state in separate folders, so the replay does not
        // start from what the kit's run left behind.
        setup.stateFolder = folder.Path() / state;
        // Instant wire speed, so the figures reflect JACK and the host, not the cable.
        setup.speed = midi::WireSpeed::Instant();
        return std::make_unique<test::DeviceOnJack>(
            setup, power, [](std::size_t) { return true; }, [](std::size_t) {});
    };
    SystemClock clock;
    KitRun run;
    {
        auto theDevice = device("kit");
        auto service = midi::JackMidiService::Create("VX9KR Kit");
        // The host reads the device's MIDI OUT and writes to its MIDI IN; a client that could not
        // be created is passed on as null.
        run = RunKit(loader, service ? std::move(*service) : nullptr, clock, "VX9KR:MIDI OUT",
                     "VX9KR:MIDI IN", input);
    }
    Replay replay;
    {
        auto theDevice = device("replay");
        auto service = midi::JackMidiService::Create("VX9KR Replay");
        replay = ReplayRequests(loader, **service, "VX9KR:MIDI OUT", "VX9KR:MIDI IN",
                                Requests(run.events));
    }
    // Both times are on the steady clock; a ratio near 1 means the kit adds little to the bare
    // replay over the same server.
    const double kit = Seconds(run.wall).count(), floor = Seconds(replay.wall).count();
    Row(std::string(Name(loader)) + " over JACK (" + server.HowStarted() + "; exit " +
            std::to_string(run.status) + ")",
        "kit " + Fixed(kit, 2) + " s ÷ replay " + Fixed(floor, 2) + " s = **" +
            Fixed(kit / floor, 3) + "**",
        "");
}

// 4. The loader's CPU time during a run at cable speed, as a process of its own over JACK.
void CpuAtCableSpeed(Loader loader, const std::string& flash) {
    // Runs the real vx9kr-flash as a child process, with VX9KR_MIDI set to jack, against a device
    // on the server at cable speed.
    test::JackServer server;
    if (!server.Ready()) {
        Row("CPU over JACK", "not measured: " + server.Ready().Error(), "");
        return;
    }
    test::TempFolder folder;
    // Small enough to take well under a minute at 3125 bytes a second.
    const std::size_t bytes = loader == Loader::Lcd ? 48000 : 0x20000;
    const auto input = Input(loader, folder.Path(), bytes);
    sim::VirtualVx9krSetup setup;
    setup.stateFolder = folder.Path() / "device";
    setup.speed = midi::WireSpeed::MidiCable();
    test::DeviceOnJack device(
        setup, loader == Loader::Main ? sim::DevicePower::Boot : sim::DevicePower::On,
        [](std::size_t) { return true; }, [](std::size_t) {});
    std::vector<std::string> command{flash,
                                     loader == Loader::Lcd ? "lcd" : "main",
                                     "--in",
                                     "VX9KR:MIDI OUT",
                                     "--out",
                                     "VX9KR:MIDI IN",
                                     loader == Loader::Lcd ? "--folder" : "--file",
                                     input.string()};
    const auto begin = std::chrono::steady_clock::now();
    test::ChildProcess child(command, {{"VX9KR_MIDI", "jack"}});
    // Waits at most ten minutes.
    child.WaitForEnd(10min);
    // Wall time runs from just before the child starts to its end, so its start-up counts.
    const double wall = Seconds(child.EndTime() - begin).count();
    const double cpu = Seconds(child.CpuTime()).count();
    // CPU time as a percentage of wall time.
    Row(std::string(loader == Loader::Lcd ? "vx9kr-flash lcd, 48 KB"
                                          : "vx9kr-flash main, 128 KiB") +
            " at 31250 baud over JACK: CPU ÷ wall (exit " + std::to_string(child.ExitStatus()) +
            ")",
        Fixed(cpu, 3) + " s ÷ " + Fixed(wall, 1) + " s = **" + Fixed(100 * cpu / wall, 2) + " %**",
        "< 1 %");
}

// The plainest JACK client: one MIDI output emptied each cycle, nothing else, for `seconds`.
int BareJackClient(int seconds) {
    // Static because the process callback is a capture-less lambda called with a null argument, so
    // a static is its only way to reach the port.
    static jack_port_t* port = nullptr;
    // JackNoStartServer makes the open fail when no server is running, and then the client returns
    // 1.
    jack_client_t* client = jack_client_open("bare", JackNoStartServer, nullptr);
    if (!client)
        return 1;
    port = jack_port_register(client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback(
        client,
        [](jack_nframes_t frames, void*) {
            // Empties the port's buffer each cycle; nothing is ever written to it.
            jack_midi_clear_buffer(jack_port_get_buffer(port, frames));
            return 0;
        },
        nullptr);
    jack_activate(client);
    // The server calls the callback on its own thread for the whole sleep.
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    jack_client_close(client);
    return 0;
}

// What any program that takes part in the server's cycles spends, as the CPU rows' floor.
void BareJackClientCpu(const std::string& self) {
    test::JackServer server;
    // No server, no row.
    if (!server.Ready())
        return;
    const auto begin = std::chrono::steady_clock::now();
    // Runs this same program in its bare-jack-client mode for 20 s, so the floor is measured as a
    // child process, just as vx9kr-flash is.
    test::ChildProcess child({self, "bare-jack-client", "20"}, {});
    child.WaitForEnd(1min);
    const double wall = Seconds(child.EndTime() - begin).count();
    const double cpu = Seconds(child.CpuTime()).count();
    Row("a bare JACK client (one MIDI port, nothing else) on the same server: CPU ÷ wall",
        Fixed(cpu, 3) + " s ÷ " + Fixed(wall, 1) + " s = **" + Fixed(100 * cpu / wall, 2) + " %**",
        "the floor of any JACK program here");
}

// 6. Peak resident memory above the program's base, for a 64 MB input.
void Memory(const std::string& flash, const std::string& self) {
    test::TempFolder folder;
    // 64,000,000 bytes, decimal, for the LCD set; the Main image below is 0x4000000, which is 64
    // MiB.
    constexpr std::size_t kBig = 64 * 1000 * 1000;
    const auto peakKb = [](const std::vector<std::string>& command,
                           const std::map<std::string, std::string>& environment) {
        test::ChildProcess child(command, environment);
        child.WaitForEnd(10min);
        // Returns bytes, not KB, despite the lambda's name.
        return static_cast<double>(child.PeakResidentKb()) * 1024;
    };
    // The small and big inputs sit in separate folders, so each has its own checksum list.
    const auto small = Input(Loader::Main, folder.Path() / "small", 0x10000);
    const auto big = Input(Loader::Main, folder.Path() / "big", 0x4000000);
    const double fileBytes = static_cast<double>(std::filesystem::file_size(big));
    // The peak for a 64 KiB image stands for the program's own footprint and is subtracted.
    const double base = peakKb({flash, "info", small.string()}, {});
    const double peak = peakKb({flash, "info", big.string()}, {});
    // A 64 MiB image has 16384 pages, so its file is 128 + 16384 + 67108864 + 16384 = 67141760
    // bytes, shown as 67.1 MB.
    Row("vx9kr-flash info, 64 MiB image (" + Fixed(fileBytes / 1e6, 1) +
            " MB file): peak above base",
        Fixed((peak - base) / 1e6, 1) + " MB = **" + Fixed((peak - base) / fileBytes, 2) +
            " × the file**",
        "≤ 2.1 × the file");
    const auto smallSet = Input(Loader::Lcd, folder.Path() / "small", 20000);
    // Also lands under "big", beside the Main image, in the same checksum list.
    const auto bigSet = Input(Loader::Lcd, folder.Path() / "big", kBig);
    std::uintmax_t largest = 0;
    for (const auto& entry : std::filesystem::directory_iterator(bigSet))
        largest = std::max(largest, entry.file_size());
    // Runs this program's lcd-run mode, so the kit and the simulated device share one process and
    // one peak.
    const double lcdBase = peakKb({self, "lcd-run", smallSet.string()}, {});
    const double lcdPeak = peakKb({self, "lcd-run", bigSet.string()}, {});
    Row("LCD update of a 64 MB file set (largest file " +
            Fixed(static_cast<double>(largest) / 1e6, 1) +
            " MB), kit and the simulated device in one process: peak above base",
        Fixed((lcdPeak - lcdBase) / 1e6, 1) + " MB = **" +
            Fixed((lcdPeak - lcdBase) / static_cast<double>(kBig), 2) + " × the set**",
        "the device keeps 1 × the set; the kit holds one file at a time");
}

// 7. What a trace costs the wire: the same update on the simulator with no wire delay, in turn
// untraced and traced into a file, three of each; the medians of the whole run and of the host's
// turnarounds (the time from an answer to the next request, which the trace's copying lengthens).
void TraceCost(Loader loader) {
    test::TempFolder folder;
    const auto input = Input(loader, folder.Path(), Size(loader));
    std::vector<double> walls[2], turnarounds[2];
    std::uintmax_t traceBytes = 0;
    // Six runs alternating untraced and traced (odd i are traced), three of each.
    for (int i = 0; i < 6; ++i) {
        const bool traced = i % 2 == 1;
        SystemClock clock;
        std::unique_ptr<midi::MidiService> service =
            std::make_unique<midi::SimulatorService>(clock, Device(loader));
        std::shared_ptr<TraceFile> trace;
        const auto file = folder.Path() / "trace.txt";
        if (traced) {
            // Removed first so the trace holds only this run.
            std::filesystem::remove(file);
            trace = *TraceFile::Open(file, "vx9kr-bench");
            service = std::make_unique<midi::TracingService>(std::move(service), trace);
        }
        const KitRun run = RunKit(loader, std::move(service), clock, kSimPort, kSimPort, input);
        // Closed before its size is read, so the size includes everything written; traceBytes ends
        // as the last traced run's size.
        if (trace) {
            trace->Close();
            traceBytes = std::filesystem::file_size(file);
        }
        // The bool indexes 0 for untraced and 1 for traced.
        walls[traced].push_back(Seconds(run.wall).count());
        // Turnarounds from all three runs of a kind are pooled before the median and p99 are
        // taken.
        for (const auto& [index, us] : Turnarounds(loader, run.events))
            turnarounds[traced].push_back(us);
    }
    Row(std::string(Name(loader)) +
            ", simulator, no wire delay: run / turnaround median / p99, untraced vs traced (" +
            Fixed(static_cast<double>(traceBytes) / 1e6, 1) + " MB of trace)",
        "untraced " + Fixed(Median(walls[0]), 2) + " s / " + MedianAndP99(turnarounds[0]) +
            "; traced " + Fixed(Median(walls[1]), 2) + " s / " + MedianAndP99(turnarounds[1]) +
            "; run traced ÷ untraced **" + Fixed(Median(walls[1]) / Median(walls[0]), 3) + "**",
        "the wire unchanged");
}

// The LCD update of `folder` on the simulator with no wire delay, for Memory to measure.
int LcdRun(const std::string& folder) {
    SystemClock clock;
    const KitRun run =
        RunKit(Loader::Lcd, std::make_unique<midi::SimulatorService>(clock, Device(Loader::Lcd)),
               clock, kSimPort, kSimPort, folder, false);
    // The command's status becomes the process's exit code.
    return run.status;
}

int Usage() {
    std::cerr << "usage: vx9kr-bench wire|turnaround|trace|jack\n"
                 "       vx9kr-bench cpu|memory VX9KR-FLASH\n";
    return 2;
}

}  // namespace
}  // namespace vx9kr::bench

// wire, turnaround, trace and jack take no argument; cpu and memory need the path of vx9kr-flash.
// bare-jack-client and lcd-run are the modes in which this program starts itself as a child.
int main(int argc, char** argv) {
    using namespace vx9kr::bench;
    if (argc < 2)
        return Usage();
    const std::string section = argv[1];
    if (section == "wire") {
        WireBound(Loader::Lcd);
        WireBound(Loader::Main);
    } else if (section == "turnaround") {
        HostTurnaround(Loader::Lcd);
        HostTurnaround(Loader::Main);
    } else if (section == "trace") {
        TraceCost(Loader::Lcd);
        TraceCost(Loader::Main);
    } else if (section == "jack") {
        OverJack(Loader::Lcd);
        OverJack(Loader::Main);
    } else if (section == "cpu" && argc == 3) {
        CpuAtCableSpeed(Loader::Lcd, argv[2]);
        CpuAtCableSpeed(Loader::Main, argv[2]);
        // argv[0] is passed so the child runs this same program.
        BareJackClientCpu(argv[0]);
    } else if (section == "bare-jack-client" && argc == 3) {
        return BareJackClient(std::atoi(argv[2]));
    } else if (section == "memory" && argc == 3) {
        Memory(argv[2], argv[0]);
    } else if (section == "lcd-run" && argc == 3) {
        // Returns the run's status as the exit code; the measurement sections return 0.
        return LcdRun(argv[2]);
    } else {
        return Usage();
    }
    return 0;
}
