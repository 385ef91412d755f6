/*
 * Keeps a DeviceState on disk as a folder of plain files, and builds the state a fresh device
 * starts with. ReadState and WriteState turn one state folder into a DeviceState and back. The LCD
 * files go under lcd, the Main CPU memory is kept as raw bytes and its ranges as text lines. The
 * installed AD firmware is written only when there is one. SaveDeviceState writes the whole state
 * into next before touching current, and LoadDeviceState falls back to previous when current is
 * absent. LcdVersion and AdFirmwareName derive their answers from the file names in the LCD store
 * alone.
 */
#include "sim/device/DeviceState.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "sim/demo/DemoFirmware.h"

namespace vx9kr::sim {
namespace {

namespace fs = std::filesystem;

// The state lives in <folder>/current; a save writes <folder>/next whole and then puts it in
// place, keeping the state before as <folder>/previous until it is.
constexpr const char* kCurrent = "current";
constexpr const char* kNext = "next";
constexpr const char* kPrevious = "previous";
constexpr const char* kLcdFolder = "lcd";
constexpr const char* kInstalledAd = "installed-ad.bin";
constexpr const char* kMainMemory = "main-memory.bin";
constexpr const char* kMainRanges = "main-ranges.txt";

// The word at index i names the state whose integer value is i: RangesText indexes by the cast
// state, and ParseRanges casts the position it finds back into the state.
constexpr const char* kRangeStates[] = {"copied", "uninstalled", "installed"};

// Replaces `bytes` with the whole file; an empty file gives empty bytes and true. Returns false
// only when the file cannot be opened or a read error sets badbit.
bool ReadFile(const fs::path& file, Bytes& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Closing flushes before the stream is tested, so a failure while flushing the last bytes also
// yields false.
bool WriteFile(const fs::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

// One line per record: start and size in hex without a prefix, then the state word. For example,
// start 0x40000, size 0x30000, Installed gives "40000 30000 installed".
std::string RangesText(const std::vector<MainCpuRangeRecord>& ranges) {
    std::ostringstream text;
    for (const MainCpuRangeRecord& record : ranges) {
        text << std::hex << record.range.start << ' ' << record.range.size << ' '
             << kRangeStates[static_cast<int>(record.state)] << '\n';
    }
    return text.str();
}

// Appends to `ranges` rather than replacing them. Reads triples until extraction fails, and
// succeeds only if that failure is the end of the text. A malformed number therefore returns
// false, as does a state word that is not in kRangeStates. Empty text gives no records and true.
bool ParseRanges(const std::string& text, std::vector<MainCpuRangeRecord>& ranges) {
    std::istringstream lines(text);
    std::string state;
    MainCpuRangeRecord record;
    while (lines >> std::hex >> record.range.start >> record.range.size >> state) {
        const auto known = std::find(std::begin(kRangeStates), std::end(kRangeStates), state);
        if (known == std::end(kRangeStates))
            return false;
        record.state = static_cast<MainCpuRangeState>(known - std::begin(kRangeStates));
        ranges.push_back(record);
    }
    return lines.eof();
}

// Each regular file in lcd becomes an LCD file under its own name, and anything else there fails
// the read. A missing lcd folder sets `error` and is reported as incomplete, like missing memory
// or ranges files. A missing AD file only leaves installedAd empty, which is how "none installed"
// is kept.
Result<DeviceState> ReadState(const fs::path& folder) {
    DeviceState state;
    std::error_code error;
    for (fs::directory_iterator it(folder / kLcdFolder, error), end; !error && it != end;
         it.increment(error)) {
        Bytes bytes;
        if (!it->is_regular_file() || !ReadFile(it->path(), bytes))
            return Failure{"cannot read " + it->path().string()};
        state.lcdFiles[it->path().filename().string()] = std::move(bytes);
    }
    Bytes ranges;
    if (error || !ReadFile(folder / kMainMemory, state.mainMemory) ||
        !ReadFile(folder / kMainRanges, ranges))
        return Failure{"the state in " + folder.string() + " is incomplete"};
    if (fs::exists(folder / kInstalledAd) && !ReadFile(folder / kInstalledAd, state.installedAd))
        return Failure{"cannot read " + (folder / kInstalledAd).string()};
    if (!ParseRanges(std::string(ranges.begin(), ranges.end()), state.mainRanges))
        return Failure{"cannot read " + (folder / kMainRanges).string()};
    return state;
}

// Starts from an empty folder so that no file of an earlier state survives, such as an LCD file
// since removed. create_directories returns false when it creates nothing, so a folder that
// remove_all could not remove also fails here. The first file that cannot be written stops the
// save, leaving a partial folder.
bool WriteState(const fs::path& folder, const DeviceState& state) {
    std::error_code error;
    fs::remove_all(folder, error);
    if (!fs::create_directories(folder / kLcdFolder, error))
        return false;
    for (const auto& [name, bytes] : state.lcdFiles) {
        if (!WriteFile(folder / kLcdFolder / name, bytes))
            return false;
    }
    const std::string ranges = RangesText(state.mainRanges);
    return WriteFile(folder / kMainMemory, state.mainMemory) &&
           WriteFile(folder / kMainRanges, Bytes(ranges.begin(), ranges.end())) &&
           (state.installedAd.empty() || WriteFile(folder / kInstalledAd, state.installedAd));
}

}  // namespace

// The AD firmware among the 1.50 files counts as installed, so the first start with these files
// takes the Normal LED sequence rather than an AD update.
DeviceState FreshDeviceState() {
    DeviceState state;
    state.lcdFiles = DemoLcdFiles("0150");
    if (const auto ad = AdFirmwareName(state.lcdFiles))
        state.installedAd = state.lcdFiles.at(*ad);
    state.mainMemory = DemoMainImage("V1.10");
    for (const auto& [start, size] : {std::pair{kDemoRegion1Address, kDemoRegion1Size},
                                      std::pair{kDemoRegion2Address, kDemoRegion2Size}}) {
        state.mainRanges.push_back({{start, size}, MainCpuRangeState::Installed});
    }
    return state;
}

// When several names match, the last one Matching returns is used. Characters 4 to 7 are the
// digits, and a leading zero of the major part is dropped: "kt4w0150.bin" gives "01" then "1", and
// "50", so "1.50"; "kt4w1205.bin" gives "12.05".
std::string LcdVersion(const LcdFileStore::Files& files) {
    const LcdFileStore store(files);
    const std::vector<std::string> names = store.Matching("kt4w????.bin");
    if (names.empty())
        return "0.00";
    const std::string digits = names.back().substr(4, 4);
    const std::string major = digits.substr(0, 2);
    return std::string(major[0] == '0' ? major.substr(1) : major) + "." + digits.substr(2);
}

// When several names match, the first one Matching returns is taken.
std::optional<std::string> AdFirmwareName(const LcdFileStore::Files& files) {
    const std::vector<std::string> names = LcdFileStore(files).Matching("hq2?????.pgm");
    if (names.empty())
        return std::nullopt;
    return names.front();
}

// With neither current nor previous present, nothing was ever saved here, which yields an empty
// optional rather than a failure. A state that exists but cannot be read fails, with no fallback
// to previous.
Result<std::optional<DeviceState>> LoadDeviceState(const fs::path& folder) {
    std::error_code error;
    // A save that stopped after the state before was put aside: that one is still whole.
    fs::path from = folder / kCurrent;
    if (!fs::exists(from, error))
        from = folder / kPrevious;
    if (!fs::exists(from, error))
        return std::optional<DeviceState>();
    Result<DeviceState> read = ReadState(from);
    if (!read)
        return Failure{read.Error()};
    return std::optional<DeviceState>(std::move(*read));
}

// Next is complete before previous is cleared; then current becomes previous and next becomes
// current. A stop between the two renames leaves only previous, which LoadDeviceState reads.
Result<void> SaveDeviceState(const fs::path& folder, const DeviceState& state) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (!WriteState(folder / kNext, state))
        return Failure{"cannot write the state into " + (folder / kNext).string()};
    fs::remove_all(folder / kPrevious, error);
    if (fs::exists(folder / kCurrent))
        fs::rename(folder / kCurrent, folder / kPrevious, error);
    fs::rename(folder / kNext, folder / kCurrent, error);
    if (error)
        return Failure{"cannot put the state in place in " + folder.string() + ": " +
                       error.message()};
    // With current in place the earlier state is no longer needed, and a failure to remove it is
    // not reported.
    fs::remove_all(folder / kPrevious, error);
    return {};
}

}  // namespace vx9kr::sim
