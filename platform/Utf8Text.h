#pragma once

#include <string>
#include <string_view>

namespace vx9kr {

// Whether `text` is well-formed UTF-8: no overlong forms, no surrogates, nothing beyond U+10FFFF.
bool IsUtf8(std::string_view text);

// `text` read as Latin-1, each byte the character of that code, written as UTF-8.
std::string Utf8FromLatin1(std::string_view text);

}  // namespace vx9kr
