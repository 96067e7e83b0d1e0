#pragma once
// UTF-8 <-> UTF-16 helpers. Labels count and cut text in 16-bit units (the typewriter shows
// the first N units), so these are the only place that knows how.
#include <string>
#include <string_view>

namespace engine {

// Number of UTF-16 units of the text; a code point outside the BMP counts two, an invalid
// UTF-8 byte sequence counts as one replacement character.
int utf16Length(std::string_view utf8);

// The longest run of whole code points that fits in `units` UTF-16 units, as UTF-8. A cut that
// would land inside a surrogate pair stops before that code point.
std::string utf16Prefix(std::string_view utf8, int units);
// The same prefix written into `out`, reusing its storage: the typewriter cuts a new prefix
// every character and must not allocate each time.
void utf16PrefixInto(std::string& out, std::string_view utf8, int units);

// Conversions, for the text engine and the Java bridge's strings; invalid input becomes U+FFFD.
std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);

// Whether the text's first strong character is right-to-left (Arabic, Hebrew): the paragraph
// direction a reader of it expects.
bool isRightToLeft(std::string_view utf8);

}  // namespace engine
