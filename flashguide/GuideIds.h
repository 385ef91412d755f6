#pragma once

// The guide's resources by number: its pages' dialog templates, its pictures and its strings.

// Dialog templates of the step pages. Steps 3 and 6 happen in the loaders' windows, so they have
// none.
enum : int {
    IDD_STEP01 = 138,
    IDD_STEP02 = 139,
    IDD_STEP04 = 141,
    IDD_STEP05 = 142,
    IDD_STEP07 = 144,
    IDD_STEP08 = 145,
};

// Pictures and icons, as the pages' templates name them.
enum : int {
    IDI_FLASHGUIDE = 128,        // program icon: the model badge with an upward arrow
    IDB_HEADER = 129,            // 49 x 49: the model badge, in every page's header
    IDB_STEP1_PANEL = 130,       // 320 x 300: connector panel, (A) POWER switch, (B) the four LEDs
    IDB_STEP2_PANELFLASH = 131,  // 320 x 148: Panelflash's window as it opens (made at build time)
    IDB_STEP4_PANEL = 132,       // 320 x 300: connector panel, (A) POWER switch, (C) the four LEDs
    IDB_STEP4_REAR = 133,        // 320 x 300: the panel with the two fans, (B) the Mode switch
    IDB_STEP5_COREFLASH = 134,   // 320 x 189: Coreflash's window as it opens (made at build time)
    IDB_STEP7_PANEL = 135,       // 320 x 300: connector panel, (A) POWER switch, (B) the four LEDs
    IDB_STEP8_PANEL = 137,       // 320 x 300: connector panel, (A) POWER switch
    IDI_LED_UPDATING = 150,      // 269 x 54: lit state [1], the first LED lit and the others
                                 // flashing, then all four lit
    IDI_LED_STARTING = 151,      // 263 x 66: lit state [2], the LEDs lighting one after another
                                 // from the left, then all flashing, then all dark
};

// The string table.
enum : int {
    IDS_ABORT_QUESTION = 1,
    IDS_STEP_TITLE_FIRST = 3,      // "Step 1" .. "Step 8" are 3 .. 10: the step number + 2
    IDS_STEP_SUBTITLE_FIRST = 11,  // their subtitles are 11 .. 18: the step number + 10
};
