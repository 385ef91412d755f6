#pragma once

// How a Main CPU update ended: complete, or the first step that failed (reading the file fails in
// one of six ways, each with its own words: a file its SHA256SUMS does not vouch for is refused
// as soon as its bytes are read). The status line has told the operator the same in
// LoadOutcomeText's words.
enum LoadOutcome : int {
    LOAD_COMPLETE = 0,
    LOAD_FAILED_FILE_NOT_FOUND,
    LOAD_FAILED_FILE_MEMORY,
    LOAD_FAILED_FILE_READ,
    LOAD_FAILED_FILE_FORMAT,
    LOAD_FAILED_IMAGE_MEMORY,
    LOAD_FAILED_FILE_CHECK,
    LOAD_FAILED_OPEN_DEVICE,
    LOAD_FAILED_GET_MODEL_NAME,
    LOAD_FAILED_COMPARE_MODEL_NAME,
    LOAD_FAILED_SELECT_DEVICE,
    LOAD_FAILED_COPY,
    LOAD_FAILED_LOAD,
    LOAD_FAILED_UNINSTALL_1,
    LOAD_FAILED_UNINSTALL_2,
    LOAD_FAILED_INSTALL,
    LOAD_FAILED_VERIFY,
};

// The status line's last text for an outcome: "Complete! Please, restart." for LOAD_COMPLETE.
const char* LoadOutcomeText(LoadOutcome outcome);
