#pragma once

#include <QIcon>
#include <QImage>

// The pictures of the guide's pages and its program icon, painted in code. Resource ids as the
// pages name them.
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

// The picture with this id at its own pixel size (QImage::Format_ARGB32_Premultiplied, on a
// transparent background); a null image for an id that is not painted here (128, which is an
// icon, 131 and 134, and unknown ids). The panels' lettering is set in the system's sans font,
// so this needs a QGuiApplication.
QImage PaintStepPicture(int id);

// Icon 128 at 16, 24, 32, 48, 64 and 256 pixels. Needs a QGuiApplication.
QIcon FlashguideIcon();
