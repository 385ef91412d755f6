// Updates cut off at every phase, then done again from the start as the guide tells the operator.
// Whatever phase an update was cut off in, and however, the next update from the start completes
// and the device holds exactly the kit's firmware.

#include <cctype>
#include <ostream>
#include <string>

#include "coreflash/engine/MainCpuCommands.h"
#include "tests/interruptions/VirtualDeviceFixture.h"

namespace {

using namespace vx9kr::test;

// Splits a two-byte LCD command into the bytes that CuttableCable compares at the request's high
// and low offsets; a command 0x0309 gives 0x03 here and 0x09 from Low.
constexpr std::uint8_t High(int command) {
    return static_cast<std::uint8_t>(command >> 8);
}
constexpr std::uint8_t Low(int command) {
    return static_cast<std::uint8_t>(command & 0xFF);
}

// One instantiation. The CPU is named by text: "LCD" picks the LCD update and any other text picks
// the Main CPU load. It also holds the request after which the update is cut, and how it is cut.
struct Case {
    const char* cpu;
    Phase phase;
    Cut cut;
};

// Lets gtest show a case in failure output, for example as "LCD data#3 cable gone".
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.cpu << " " << c.phase.name << "#" << c.phase.occurrence << " "
         << (c.cut == Cut::CableGone ? "cable gone" : "switched off");
}

class InterruptedUpdate : public VirtualDeviceFixture, public testing::WithParamInterface<Case> {};

TEST_P(InterruptedUpdate, CompletesWhenDoneAgainFromTheStart) {
    const Case& c = GetParam();
    const bool lcd = std::string(c.cpu) == "LCD";
    const DevicePower mode = lcd ? DevicePower::On : DevicePower::Boot;
    Power(mode);
    // Arming resets the count of sendings and the reached flag, so each case counts from the first
    // request of this update.
    cable_->Arm(c.phase, c.cut);

    EXPECT_FALSE(lcd ? UpdateLcd() : LoadMain()) << "the cut-off update said it completed";
    // Without this check, the cut-off update may have failed for some other reason, and the retry
    // would then say nothing about the chosen phase.
    ASSERT_TRUE(cable_->Reached()) << "the update never reached the phase";

    // As the guide has it: switched off, the cable back, switched on in the update's mode.
    Power(DevicePower::Off);
    // Mend also drops the armed phase, so the retry's own sendings of the same request are neither
    // counted nor cut.
    cable_->Mend();
    Power(mode);
    ASSERT_TRUE(lcd ? UpdateLcd() : LoadMain()) << "the update done again did not complete";
    if (lcd) {
        ExpectTheKitsLcdFirmware();
    } else {
        ExpectTheKitsMainFirmware();
    }
}

// Occurrences are 0-based and count every sending of the request across one update. So "data" #3
// is the fourth download request, and "last file's name" #4 is the fifth file-name request.
std::vector<Case> Cases() {
    const Phase lcdPhases[] = {
        {"update mode", High(LCD_CMD_ENTER_UPDATE), Low(LCD_CMD_ENTER_UPDATE), 0},
        {"remove", High(LCD_CMD_REMOVE_DIR), Low(LCD_CMD_REMOVE_DIR), 0},
        {"first file's name", High(LCD_CMD_SET_FILE_NAME), Low(LCD_CMD_SET_FILE_NAME), 0},
        {"data", High(LCD_CMD_DOWNLOAD), Low(LCD_CMD_DOWNLOAD), 3},
        {"checksum", High(LCD_CMD_CHECKSUM), Low(LCD_CMD_CHECKSUM), 1},
        {"status poll", High(LCD_CMD_STATUS), Low(LCD_CMD_STATUS), 2},
        {"last file's name", High(LCD_CMD_SET_FILE_NAME), Low(LCD_CMD_SET_FILE_NAME), 4},
        {"delete & rename", High(LCD_CMD_DELETE_RENAME), Low(LCD_CMD_DELETE_RENAME), 0},
        {"exit", High(LCD_CMD_EXIT_UPDATE), Low(LCD_CMD_EXIT_UPDATE), 0},
    };
    // Main CPU requests already carry their group and command bytes, so they need no splitting.
    // "Second region's data" #140 is counted from the update's first data request, not from the
    // region's first.
    const Phase mainPhases[] = {
        {"model check", MAIN_CMD_GET_MODEL_NAME.group, MAIN_CMD_GET_MODEL_NAME.command, 0},
        {"uninstall", MAIN_CMD_UNINSTALL.group, MAIN_CMD_UNINSTALL.command, 0},
        {"first region's data", MAIN_CMD_LOAD_DATA.group, MAIN_CMD_LOAD_DATA.command, 5},
        {"second region's data", MAIN_CMD_LOAD_DATA.group, MAIN_CMD_LOAD_DATA.command, 140},
        {"verify", MAIN_CMD_VERIFY.group, MAIN_CMD_VERIFY.command, 0},
        {"install", MAIN_CMD_INSTALL.group, MAIN_CMD_INSTALL.command, 0},
    };
    std::vector<Case> cases;
    // Every phase runs under both cuts: 9 LCD and 6 Main phases per cut, 30 cases in all.
    for (const Cut cut : {Cut::CableGone, Cut::SwitchedOff}) {
        for (const Phase& phase : lcdPhases)
            cases.push_back({"LCD", phase, cut});
        for (const Phase& phase : mainPhases)
            cases.push_back({"Main", phase, cut});
    }
    return cases;
}

// Builds the test name from the case and turns each non-alphanumeric character into '_', as gtest
// names need. LCD "delete & rename" #0 cut by the cable becomes LCD_delete___rename_0_CableGone.
INSTANTIATE_TEST_SUITE_P(Phases, InterruptedUpdate, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name =
                                 std::string(info.param.cpu) + "_" + info.param.phase.name + "_" +
                                 std::to_string(info.param.phase.occurrence) + "_" +
                                 (info.param.cut == Cut::CableGone ? "CableGone" : "SwitchedOff");
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

}  // namespace
