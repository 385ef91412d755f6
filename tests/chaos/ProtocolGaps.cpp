#include "tests/chaos/ProtocolGaps.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "coreflash/engine/MainCpuCommands.h"
#include "panelflash/engine/LcdCommands.h"
#include "protocol/SysExFrame.h"

namespace vx9kr::test {
namespace {

using sim::CableDirection;
using sim::CableEvent;
using sim::CableFault;
using Bytes = std::vector<std::uint8_t>;

std::uint16_t Code(MainCpuCommand command, std::uint8_t reply = 0) {
    return static_cast<std::uint16_t>(command.group << 8 | (command.command | reply));
}

bool Is(const CableEvent& event, CableDirection direction, CableFault fault, std::uint16_t code) {
    return event.direction == direction && event.fault == fault && event.code == code;
}

// The message as it left the cable with its damage.
Bytes AsDamaged(const CableEvent& event) {
    Bytes bytes = event.bytes;
    bytes[event.at] = event.now;
    return bytes;
}

// A request's text argument: from the payload's start up to the F7.
std::string TextArgument(const Bytes& message) {
    const auto begin = message.begin() + static_cast<std::ptrdiff_t>(kPayloadOffset);
    return {begin, std::find(begin, message.end(), kSysExEnd)};
}

std::optional<std::uint32_t> Hex(const Bytes& message, std::size_t at, int digits) {
    if (message.size() < at + static_cast<std::size_t>(digits))
        return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < digits; ++i) {
        const char c = static_cast<char>(message[at + static_cast<std::size_t>(i)]);
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0)
            return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
}

// Where two names of one length differ.
std::set<std::size_t> DifferingPositions(const std::string& a, const std::string& b) {
    std::set<std::size_t> positions;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            positions.insert(i);
    return positions;
}

// The staged name's third character is the one the device puts back when it installs the file.
constexpr std::size_t kStagedCharacter = 2;

// Set File Name damaged in its name: the device holds every file of the firmware as it is, except
// that the one whose name was sent (perhaps staged) lies under the damaged name instead, which
// differs from it only where the cable struck, and where staging marks a name.
bool StoredUnderDamagedName(const CableEvent& event, const LcdRun& run, const LcdFiles& firmware) {
    if (!Is(event, CableDirection::ToDevice, CableFault::Damaged, LCD_CMD_SET_FILE_NAME) ||
        event.at < kPayloadOffset || run.inUpdateMode || run.files.size() != firmware.size())
        return false;
    const std::string sent = TextArgument(event.bytes);
    const std::size_t struck = event.at - kPayloadOffset;
    std::optional<std::string> lost, found;
    for (const auto& [name, bytes] : firmware) {
        if (run.files.count(name) == 0) {
            if (lost)
                return false;
            lost = name;
        } else if (run.files.at(name) != bytes) {
            return false;
        }
    }
    for (const auto& [name, bytes] : run.files) {
        if (firmware.count(name) == 0) {
            if (found)
                return false;
            found = name;
        }
    }
    if (!lost || !found || sent.size() != lost->size() || found->size() != lost->size() ||
        run.files.at(*found) != firmware.at(*lost) || (*found)[struck] != event.now)
        return false;
    const auto staging = [](const std::set<std::size_t>& positions, std::size_t also) {
        return std::all_of(positions.begin(), positions.end(),
                           [&](std::size_t i) { return i == kStagedCharacter || i == also; });
    };
    return staging(DifferingPositions(sent, *lost), kStagedCharacter) &&
           staging(DifferingPositions(*found, *lost), struck);
}

// Exit Update Mode's code damaged into its reply code: every file is in place; only the mode
// differs.
bool ExitNeverArrived(const CableEvent& event, const LcdRun& run, const LcdFiles& firmware) {
    return Is(event, CableDirection::ToDevice, CableFault::Damaged, LCD_CMD_EXIT_UPDATE) &&
           event.at == LCD_CMD_LOW_OFFSET && event.now == (event.was | LCD_REPLY_BIT) &&
           run.inUpdateMode && run.files == firmware;
}

struct Span {
    std::uint32_t start = 0, size = 0;
    bool Holds(std::uint32_t address) const { return address - start < size; }
};

bool RegionsAsImageBut(const MainRun& run, const PgmBuilder& pgm, std::optional<Span> except) {
    const auto same = [&](const Bytes& held, std::uint32_t address, std::uint32_t size) {
        const Bytes image = pgm.ImageAt(address, size);
        for (std::uint32_t i = 0; i < size; ++i)
            if (held[i] != image[i] && !(except && except->Holds(address + i)))
                return false;
        return true;
    };
    return same(run.region1, pgm.region1Address, pgm.region1Size) &&
           same(run.region2, pgm.region2Address, pgm.region2Size);
}

std::optional<sim::MainCpuRange> RangeOf(const Bytes& setRange) {
    const auto start = Hex(setRange, MAIN_ARG_ADDRESS, MAIN_DIGITS_32);
    const auto size = Hex(setRange, MAIN_ARG_SIZE, MAIN_DIGITS_32);
    if (!start || !size)
        return std::nullopt;
    return sim::MainCpuRange{*start, *size};
}

// Set Range damaged in its start or size: the image's bytes are all in place, and the states of
// the ranges differ from a whole load's only at the range meant and the range the device got.
bool OperationOnDamagedRange(const CableEvent& event, const MainRun& run, const MainRun& clean,
                             const PgmBuilder& pgm) {
    if (!Is(event, CableDirection::ToDevice, CableFault::Damaged, Code(MAIN_CMD_SET_RANGE)) ||
        event.at < MAIN_ARG_ADDRESS || !RegionsAsImageBut(run, pgm, std::nullopt))
        return false;
    const auto meant = RangeOf(event.bytes);
    const auto got = RangeOf(AsDamaged(event));
    if (!meant || !got)
        return false;
    const auto elsewhere = [&](const std::vector<sim::MainCpuRangeRecord>& records) {
        std::vector<sim::MainCpuRangeRecord> kept;
        std::copy_if(
            records.begin(), records.end(), std::back_inserter(kept),
            [&](const sim::MainCpuRangeRecord& r) { return r.range != *meant && r.range != *got; });
        return kept;
    };
    return elsewhere(run.ranges) == elsewhere(clean.ranges);
}

// A Load Data reply sent twice, or the two answers to a Load Data sent twice: each reply after it
// answers the request before, until a Load Data lost on its way takes the last of them. Its block,
// and nothing else, is then missing.
bool BlockAnsweredBySpareReply(const std::vector<CableEvent>& log, std::size_t lostAt,
                               const MainRun& run, const MainRun& clean, const PgmBuilder& pgm) {
    const CableEvent& lost = log[lostAt];
    if (!Is(lost, CableDirection::ToDevice, CableFault::Dropped, Code(MAIN_CMD_LOAD_DATA)))
        return false;
    const bool doubledBefore = std::any_of(
        log.begin(), log.begin() + static_cast<std::ptrdiff_t>(lostAt), [](const CableEvent& e) {
            return Is(e, CableDirection::ToHost, CableFault::Duplicated,
                      Code(MAIN_CMD_LOAD_DATA, MAIN_REPLY_FINAL)) ||
                   Is(e, CableDirection::ToDevice, CableFault::Duplicated,
                      Code(MAIN_CMD_LOAD_DATA));
        });
    const auto count = Hex(lost.bytes, MAIN_ARG_LOAD_COUNT, MAIN_DIGITS_16);
    const auto address = Hex(lost.bytes, MAIN_ARG_LOAD_ADDRESS, MAIN_DIGITS_32);
    return doubledBefore && count && address && run.ranges == clean.ranges &&
           RegionsAsImageBut(run, pgm, Span{*address, *count});
}

}  // namespace

std::string_view LcdGapExplaining(const LcdRun& run, const LcdFiles& firmware) {
    for (const CableEvent& event : run.log) {
        if (StoredUnderDamagedName(event, run, firmware))
            return kUncheckedFileName;
        if (ExitNeverArrived(event, run, firmware))
            return kDamagedExit;
    }
    return {};
}

std::string_view MainGapExplaining(const MainRun& run, const MainRun& clean,
                                   const PgmBuilder& pgm) {
    for (std::size_t i = 0; i < run.log.size(); ++i) {
        if (OperationOnDamagedRange(run.log[i], run, clean, pgm))
            return kUncheckedRange;
        if (BlockAnsweredBySpareReply(run.log, i, run, clean, pgm))
            return kSpareReply;
    }
    return {};
}

}  // namespace vx9kr::test
