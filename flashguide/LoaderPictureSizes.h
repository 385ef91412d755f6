#pragma once

#include <QSize>

// The pictures of the loaders' windows (IDB_STEP2_PANELFLASH, IDB_STEP5_COREFLASH) are made at
// build time at exactly these sizes, so that the guide can lay its pages out without reading them.
inline constexpr QSize kPanelflashPicture{320, 148};
inline constexpr QSize kCoreflashPicture{320, 189};
