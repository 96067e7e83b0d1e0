#include "engine/core/Utf16.h"

#include <unicode/utf8.h>

namespace engine {

namespace {
// Walks code points; calls fn(start, end, units) for each.
template <class Fn>
void eachCodePoint(std::string_view s, Fn fn) {
  const auto* b = reinterpret_cast<const uint8_t*>(s.data());
  const int32_t n = static_cast<int32_t>(s.size());
  int32_t i = 0;
  while (i < n) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(b, i, n, c);
    if (!fn(start, i, c < 0 ? 1 : U16_LENGTH(c), c)) return;
  }
}
}  // namespace

int utf16Length(std::string_view utf8) {
  int units = 0;
  eachCodePoint(utf8, [&](int32_t, int32_t, int u, UChar32) {
    units += u;
    return true;
  });
  return units;
}

std::string utf16Prefix(std::string_view utf8, int units) {
  std::string out;
  int used = 0;
  eachCodePoint(utf8, [&](int32_t start, int32_t end, int u, UChar32 c) {
    if (used + u > units) return false;
    used += u;
    if (c < 0) out += "\xEF\xBF\xBD";
    else out.append(utf8.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
    return true;
  });
  return out;
}

}  // namespace engine
