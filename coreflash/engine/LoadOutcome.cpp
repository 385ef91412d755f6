/*
 * Turns a LoadOutcome into the words the status line shows when a Main CPU update ends, one fixed
 * string for each enumerator.
 */
#include "coreflash/engine/LoadOutcome.h"

const char* LoadOutcomeText(LoadOutcome outcome) {
    switch (outcome) {
        // Only the success text asks the operator to restart; every other case names the step that
        // failed.
        case LOAD_COMPLETE:
            return "Complete! Please, restart.";
        case LOAD_FAILED_FILE_NOT_FOUND:
            return "File not found!!";
        case LOAD_FAILED_FILE_MEMORY:
            return "Not enough memory! try closing some applications.";
        case LOAD_FAILED_FILE_READ:
            return "File read error!!";
        case LOAD_FAILED_FILE_FORMAT:
            return "File format error!!";
        case LOAD_FAILED_IMAGE_MEMORY:
            return "Not enough memory! try closing some applications";
        case LOAD_FAILED_FILE_CHECK:
            return "File check error!!";
        case LOAD_FAILED_OPEN_DEVICE:
            return "Device open failed!!";
        case LOAD_FAILED_GET_MODEL_NAME:
            return "Get model name failed!!";
        case LOAD_FAILED_COMPARE_MODEL_NAME:
            return "Compare model name error!!";
        case LOAD_FAILED_SELECT_DEVICE:
            return "Select Device failed!!";
        case LOAD_FAILED_COPY:
            return "Copy failed!!";
        case LOAD_FAILED_LOAD:
            return "Load failed!!";
        case LOAD_FAILED_UNINSTALL_1:
            return "Uninstall failed(1)!!";
        case LOAD_FAILED_UNINSTALL_2:
            return "Uninstall failed(2)!!";
        case LOAD_FAILED_INSTALL:
            return "Install failed!!";
        case LOAD_FAILED_VERIFY:
            return "Verify error!!";
    }
    // A value outside the enumeration, such as one cast from an out-of-range int, falls out of the
    // switch and gets this text.
    return "";
}
