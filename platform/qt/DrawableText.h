#pragma once

#include <QFont>
#include <QString>

namespace vx9kr {

// `text` as `font` can draw it: each full-width form (U+FF01 to U+FF5E, such as the full-width
// question mark) that no font at hand can draw becomes its ASCII twin, so that a machine without
// East Asian fonts shows "?" and not an empty box.
QString DrawableText(const QString& text, const QFont& font);

}  // namespace vx9kr
