#pragma once

#include "platform/qt/DialogTemplate.h"

// The pictures that the pages' templates name, by resource number: those painted in code, and
// the two loaders' windows as they open, which the build takes from the loaders themselves. Each
// comes with what a screen reader says of it.
vx9kr::TemplatePicture GuidePicture(int nResource);

// A picture's placeholder until its page is first shown: empty, at the picture's own size, so that
// the page is laid out as with the picture itself, and with its description. Painting every page's
// pictures at the start would hold up the guide's first window.
vx9kr::TemplatePicture GuidePicturePlaceholder(int nResource);
