/*
 * Copies the text and swaps each full-width form that the given font cannot draw for its ASCII
 * twin; every other character is kept as it is.
 */
#include "platform/qt/DrawableText.h"

#include <QFontMetrics>

namespace vx9kr {
namespace {

constexpr char16_t kFirstFullWidth = 0xFF01;
constexpr char16_t kLastFullWidth = 0xFF5E;
constexpr char16_t kFullWidthToAscii = 0xFEE0;

}  // namespace

QString DrawableText(const QString& text, const QFont& font) {
    const QFontMetrics metrics(font);
    QString drawable = text;
    for (QChar& c : drawable) {
        const char16_t code = c.unicode();
        // The offset maps the block onto ASCII: U+FF1F, the full-width question mark, less 0xFEE0
        // is U+003F, "?".
        if (code >= kFirstFullWidth && code <= kLastFullWidth && !metrics.inFont(c))
            c = QChar(static_cast<char16_t>(code - kFullWidthToAscii));
    }
    return drawable;
}

}  // namespace vx9kr
