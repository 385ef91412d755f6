/*
 * Builds the one-line trace of an update's outcome. A failed step is named from a fixed table
 * looked up by outcome, and then comes the same text the operator saw on the status line.
 */
#include "coreflash/engine/LoadOutcomeTrace.h"

#include <utility>

namespace {

// Names that stay when steps are added or reordered, unlike the steps' numbers.
constexpr std::pair<LoadOutcome, const char*> kStepNames[] = {
    {LOAD_FAILED_FILE_NOT_FOUND, "find file"},
    {LOAD_FAILED_FILE_MEMORY, "file memory"},
    {LOAD_FAILED_FILE_READ, "read file"},
    {LOAD_FAILED_FILE_FORMAT, "file format"},
    {LOAD_FAILED_IMAGE_MEMORY, "image memory"},
    {LOAD_FAILED_FILE_CHECK, "file check"},
    {LOAD_FAILED_OPEN_DEVICE, "open device"},
    {LOAD_FAILED_GET_MODEL_NAME, "get model name"},
    {LOAD_FAILED_COMPARE_MODEL_NAME, "compare model name"},
    {LOAD_FAILED_SELECT_DEVICE, "select device"},
    {LOAD_FAILED_COPY, "copy"},
    {LOAD_FAILED_LOAD, "load"},
    {LOAD_FAILED_UNINSTALL_1, "uninstall 1"},
    {LOAD_FAILED_UNINSTALL_2, "uninstall 2"},
    {LOAD_FAILED_INSTALL, "install"},
    {LOAD_FAILED_VERIFY, "verify"},
};

}  // namespace

std::string LoadStepTraceName(LoadOutcome outcome) {
    // A linear search over the sixteen named steps, so the table's order does not matter.
    for (const auto& [named, name] : kStepNames) {
        if (named == outcome)
            return name;
    }
    // An outcome with no entry becomes its number: LOAD_COMPLETE would give "step 0", and an int
    // cast to 42 gives "step 42".
    return "step " + std::to_string(static_cast<int>(outcome));
}

std::string LoadOutcomeTraceText(LoadOutcome outcome) {
    // Success has no failed step, so it is caught before the lookup that would name it "step 0".
    if (outcome == LOAD_COMPLETE)
        return std::string("outcome: success: ") + LoadOutcomeText(outcome);
    return "outcome: failed at " + LoadStepTraceName(outcome) + ": " + LoadOutcomeText(outcome);
}
