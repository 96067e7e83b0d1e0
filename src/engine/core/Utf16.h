#pragma once
// Lengths and prefixes in UTF-16 code units, as the game's text rules count them (a character
// outside the Basic Multilingual Plane, an emoji say, counts two).
#include <string>
#include <string_view>

namespace engine {

int utf16Length(std::string_view utf8);
// The first `units` UTF-16 units as UTF-8, whole code points only: a cut that would fall inside
// a surrogate pair stops before that character. Invalid UTF-8 is replaced by U+FFFD.
std::string utf16Prefix(std::string_view utf8, int units);

}  // namespace engine
