/*
 * Stateless text helpers: upper-casing goes through ICU, number formatting and parsing through the
 * standard library.
 */
#include "game/Strings.h"

#include <charconv>
#include <cstdio>

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace game {

std::string upper(std::string_view utf8) {
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())))
      .toUpper(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

std::string floatText(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(f));
  return buf;
}

bool parseDecimal(std::string_view s, int& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  // from_chars stops at the first character it cannot use: "12a" leaves 12 in out, and the p == e
  // test then returns false.
  auto [p, ec] = std::from_chars(b, e, out);
  return !s.empty() && ec == std::errc() && p == e;
}

}  // namespace game
