#pragma once

#include "platform/qt/DialogTemplate.h"

// The pictures that the pages' templates name, by resource number: those painted in code, and
// the two loaders' windows as they open, which the build takes from the loaders themselves. Each
// comes with what a screen reader says of it.
vx9kr::TemplatePicture GuidePicture(int nResource);
