#pragma once

#include <QImage>
#include <QSize>

#include "panelflash/engine/LcdCommands.h"

// The animation clips of the main dialog's animation control (control 1008), painted in code.
//
// Clip LCD_CLIP_COPYING: a sheet of paper flies from a folder marked with a computer to a folder
// marked with a chip. Clip LCD_CLIP_WAITING (waiting for the device): the same flight from a
// folder marked with a chip to a folder marked with a small display unit. Both folders stay where
// they are; only the sheet moves, along a gentle arc from the left folder's opening (picture 0) to
// the right folder's opening (the last picture).
inline constexpr QSize kClipSize{260, 40};

// Picture `picture` (0 to LCD_CLIP_PICTURES - 1) of clip `clipId`, kClipSize pixels in
// QImage::Format_ARGB32_Premultiplied, on a fully transparent background so that the control's
// own background shows through. A null image for any other clip id or picture number.
QImage PaintClipPicture(int clipId, int picture);
