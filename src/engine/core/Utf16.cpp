/*
 * Measures, cuts and converts text by walking it one code point at a time with ICU's macros.
 * Whatever reads UTF-8 goes through one decoding loop that has already replaced broken bytes, so
 * length, prefix and conversion agree on the units a text takes. No state is kept between calls.
 */
#include "engine/core/Utf16.h"

#include <unicode/ubidi.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace engine {

namespace {

constexpr UChar32 kReplacement = 0xFFFD;

// Calls `fn(codePoint)` for each code point; stops when fn returns false.
template <typename Fn>
void forEachCodePoint(std::string_view utf8, Fn fn) {
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  const auto length = static_cast<int32_t>(utf8.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    // U8_NEXT gives a negative value for an ill-formed sequence but still moves i forward, so the
    // loop ends.
    if (c < 0) c = kReplacement;
    if (!fn(c)) return;
  }
}

void appendUtf8(std::string& out, UChar32 c) {
  uint8_t buf[U8_MAX_LENGTH];
  int32_t n = 0;
  U8_APPEND_UNSAFE(buf, n, c);  // c is a valid scalar value: callers replace everything else
  out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
}

}  // namespace

int utf16Length(std::string_view utf8) {
  int units = 0;
  forEachCodePoint(utf8, [&](UChar32 c) {
    units += U16_LENGTH(c);
    return true;
  });
  return units;
}

std::string utf16Prefix(std::string_view utf8, int units) {
  std::string out;
  utf16PrefixInto(out, utf8, units);
  return out;
}

void utf16PrefixInto(std::string& out, std::string_view utf8, int units) {
  // Cleared before the input is read, so utf8 must not view out's own storage.
  out.clear();
  int used = 0;
  forEachCodePoint(utf8, [&](UChar32 c) {
    // With units = 2, "a" then U+1F600: "a" makes used 1, then 1 + 2 > 2 stops, leaving "a".
    if (used + U16_LENGTH(c) > units) return false;
    used += U16_LENGTH(c);
    // Re-encode rather than copy so a broken input byte comes out as a valid replacement.
    appendUtf8(out, c);
    return true;
  });
}

std::u16string toUtf16(std::string_view utf8) {
  std::u16string out;
  // Enough without regrowing: no code point takes more UTF-16 units than UTF-8 bytes.
  out.reserve(utf8.size());
  forEachCodePoint(utf8, [&](UChar32 c) {
    if (U_IS_BMP(c)) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      out.push_back(static_cast<char16_t>(U16_LEAD(c)));
      out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
    }
    return true;
  });
  return out;
}

std::string toUtf8(std::u16string_view utf16) {
  std::string out;
  // A lone unit needs at most 3 bytes, a surrogate pair 4 for its two.
  out.reserve(utf16.size() * 3);
  const auto length = static_cast<int32_t>(utf16.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 c;
    U16_NEXT(utf16.data(), i, length, c);
    if (U_IS_SURROGATE(c)) c = kReplacement;  // an unpaired half
    appendUtf8(out, c);
  }
  return out;
}

bool isRightToLeft(std::string_view utf8) {
  const std::u16string u = toUtf16(utf8);
  // Text with no strong character, such as digits only, comes back neutral and so counts as false.
  return ubidi_getBaseDirection(reinterpret_cast<const UChar*>(u.data()), static_cast<int32_t>(u.size())) == UBIDI_RTL;
}

}  // namespace engine
