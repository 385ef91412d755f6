#pragma once

#include <QIcon>
#include <QImage>
#include <QSize>

#include "flashguide/GuideIds.h"

// The pictures of the guide's pages and its program icon, painted in code, by their resource
// numbers (GuideIds.h).

// The picture with this id at its own pixel size (QImage::Format_ARGB32_Premultiplied, on a
// transparent background); a null image for an id that is not painted here (IDI_FLASHGUIDE, which
// is an icon, the loaders' windows, and unknown ids). The panels' lettering is set in the system's
// sans font, so this needs a QGuiApplication.
QImage PaintStepPicture(int id);

// The size of PaintStepPicture(id), known without painting it; empty where that is null.
QSize StepPictureSize(int id);

// Icon 128 at 16, 24, 32, 48, 64 and 256 pixels. Needs a QGuiApplication.
QIcon FlashguideIcon();
