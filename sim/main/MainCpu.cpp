/*
 * Acts on boot loader requests one at a time. Handle dispatches each one: Get Model Name and
 * Select Device work at any time, and everything else needs selection. Set Range picks the range,
 * then Begin starts an operation on it as Running, with its list of progress addresses. Each
 * Progress Acknowledge calls Step, which sends the next report or, when none is left, the final
 * reply; on success that reply records the range's new state in ranges_. Any other request drops a
 * running operation unfinished. Only Load Data writes memory.
 */
#include "sim/main/MainCpu.h"

#include <algorithm>
#include <string>

namespace vx9kr::sim {

MainCpu::MainCpu(std::size_t memorySize, const Bytes& initialMemory,
                 const std::vector<MainCpuRangeRecord>& initialRanges)
    : memory_(memorySize, 0xFF) {
    // A longer initialMemory is cut at memorySize, and any shorter one leaves the rest FF.
    std::copy_n(initialMemory.begin(), std::min(initialMemory.size(), memorySize), memory_.begin());
    // A later record for the same range overwrites an earlier one.
    for (const MainCpuRangeRecord& record : initialRanges)
        ranges_[record.range] = record.state;
}

namespace {

MainCpuAnswer Status(MainCpuCode request, bool success) {
    return {MakeMainFinalReply(request, success ? kMainSuccess : kMainFailure)};
}

MainCpuAnswer Status(MainCpuRequest request, bool success) {
    return Status(CodeOf(request), success);
}

std::vector<std::uint32_t> ReportsFor(MainCpuRequest operation, MainCpuRange range,
                                      const MainCpuBehaviour& behaviour) {
    // An explicit list is used as it stands; if it is empty, Step sends the final reply at once.
    const auto chosen = behaviour.progressReports.find(operation);
    if (chosen != behaviour.progressReports.end())
        return chosen->second;
    std::vector<std::uint32_t> reports;
    // A zero-sized range gets no reports. With zero reports the loop never runs, so nothing
    // divides by zero.
    const std::size_t count = range.size == 0 ? 0 : behaviour.defaultProgressReports;
    for (std::size_t k = 1; k <= count; ++k) {
        // The multiplication is done in 64 bits so that size times k cannot overflow. For start
        // 1000 and size 800 with 8 reports, this gives 1100, 1200, up to 1800, the range's end.
        reports.push_back(
            static_cast<std::uint32_t>(range.start + std::uint64_t{range.size} * k / count));
    }
    return reports;
}

}  // namespace

std::optional<MainCpuAnswer> MainCpu::Handle(const MainRequest& request,
                                             const MainCpuBehaviour& behaviour, bool fail) {
    // A request of no known kind is refused under its own code.
    if (!request.kind)
        return Status(request.code, false);
    const MainCpuRequest kind = *request.kind;
    // An acknowledge never clears running_; it drives the operation on.
    if (kind == MainCpuRequest::ProgressAcknowledge)
        return Acknowledge(fail);
    // Any other request ends an operation that was waiting for its acknowledge, unfinished.
    running_.reset();
    // Answered before the selection check, so the name can be read while unselected.
    if (kind == MainCpuRequest::GetModelName) {
        return MainCpuAnswer{
            MakeMainModelNameReply(fail ? std::string(1, '\0') : behaviour.modelName)};
    }
    if (kind == MainCpuRequest::SelectDevice)
        return SelectDevice(request, behaviour, fail);
    // Everything past this point (Set Range, Load Data, Verify and every operation) needs
    // selection.
    if (!selected_)
        return Status(kind, false);
    switch (kind) {
        case MainCpuRequest::SetRange:
            return SetRange(request, fail);
        case MainCpuRequest::LoadData:
            return LoadData(request, fail);
        case MainCpuRequest::Verify:
            return Verify(request, fail);
        default:
            return Begin(kind, behaviour, fail);
    }
}

std::vector<MainCpuRangeRecord> MainCpu::Ranges() const {
    std::vector<MainCpuRangeRecord> records;
    // The map's order, from MainCpuRange's defaulted <=>, sorts by start and then by size.
    for (const auto& [range, state] : ranges_)
        records.push_back({range, state});
    return records;
}

MainCpuAnswer MainCpu::SelectDevice(const MainRequest& request, const MainCpuBehaviour& behaviour,
                                    bool fail) {
    // A failing Select Device leaves the earlier selection as it was.
    if (fail)
        return Status(MainCpuRequest::SelectDevice, false);
    // Another selector names another device on the same cable, which this one then leaves alone.
    selected_ = request.arguments.size() == 1 && request.arguments[0] == behaviour.selector;
    // A later Select Device with another selector deselects this device.
    return Status(MainCpuRequest::SelectDevice, selected_);
}

MainCpuAnswer MainCpu::SetRange(const MainRequest& request, bool fail) {
    const auto range = DecodeMainRange(request.arguments, memory_.size());
    // A refused or failing Set Range keeps the previous range_.
    if (!range || fail)
        return Status(MainCpuRequest::SetRange, false);
    range_ = *range;
    return Status(MainCpuRequest::SetRange, true);
}

MainCpuAnswer MainCpu::LoadData(const MainRequest& request, bool fail) {
    const auto load = DecodeMainLoad(request.arguments, memory_.size());
    if (!load || fail)
        return Status(MainCpuRequest::LoadData, false);
    // DecodeMainLoad has already checked that address plus count fits in memory, so the copy stays
    // in bounds.
    std::copy(load->bytes.begin(), load->bytes.end(), memory_.begin() + load->address);
    return Status(MainCpuRequest::LoadData, true);
}

MainCpuAnswer MainCpu::Verify(const MainRequest& request, bool fail) {
    const auto verify = DecodeMainVerify(request.arguments, memory_.size());
    if (!verify || fail)
        return Status(MainCpuRequest::Verify, false);
    const auto begin = memory_.begin() + verify->range.start;
    // A wrapping 16-bit sum, as LcdFileSum computes it; a zero-sized range sums to 0.
    std::uint16_t sum = 0;
    std::for_each(begin, begin + verify->range.size,
                  [&sum](std::uint8_t b) { sum = static_cast<std::uint16_t>(sum + b); });
    return Status(MainCpuRequest::Verify, sum == verify->sum);
}

MainCpuAnswer MainCpu::Begin(MainCpuRequest operation, const MainCpuBehaviour& behaviour,
                             bool fail) {
    // Nothing to work on, or a range that is still in use: refused before any work begins.
    if (!range_)
        return Status(operation, false);
    // Only Install needs its range recorded, with the same start and size, as Uninstalled; Copy
    // and Uninstall run on any range.
    if (operation == MainCpuRequest::Install) {
        const auto state = ranges_.find(*range_);
        if (state == ranges_.end() || state->second != MainCpuRangeState::Uninstalled)
            return Status(operation, false);
    }
    // A failing operation still goes through all its reports and ends with 00.
    running_ = Running{operation, *range_, ReportsFor(operation, *range_, behaviour), 0, !fail};
    return Step();
}

std::optional<MainCpuAnswer> MainCpu::Acknowledge(bool fail) {
    if (!running_)
        return std::nullopt;
    // A failing acknowledge skips the reports that are left, so this Step sends the final 00.
    if (fail) {
        running_->succeeds = false;
        running_->reported = running_->reports.size();
    }
    return Step();
}

MainCpuAnswer MainCpu::Step() {
    Running& running = *running_;
    const MainCpuCode code = CodeOf(running.operation);
    // With 8 reports, Begin sends report 1 and acknowledges 1 to 7 send reports 2 to 8; the 8th
    // acknowledge gets the final reply.
    if (running.reported < running.reports.size())
        return {MakeMainProgressReport(code, running.reports[running.reported++]), true};
    if (running.succeeds) {
        switch (running.operation) {
            case MainCpuRequest::Copy:
                ranges_[running.range] = MainCpuRangeState::Copied;
                break;
            case MainCpuRequest::Uninstall:
                ranges_[running.range] = MainCpuRangeState::Uninstalled;
                break;
            // Install, and any other kind that reached Begin, leaves its range Installed.
            default:
                ranges_[running.range] = MainCpuRangeState::Installed;
                break;
        }
    }
    MainCpuAnswer reply{MakeMainFinalReply(code, running.succeeds ? kMainSuccess : kMainFailure),
                        true};
    // Clearing running_ here means any further acknowledge goes unanswered.
    running_.reset();
    return reply;
}

}  // namespace vx9kr::sim
