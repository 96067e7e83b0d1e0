/*
 * Converts colours to and from #rrggbb text and compares their brightness for contrast.
 */
#include "engine/ui/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

bool Color::parse(const std::string& hex, Color& out) {
  if (hex.size() != 7 || hex[0] != '#') return false;
  unsigned r, g, b;
  if (std::sscanf(hex.c_str() + 1, "%2x%2x%2x", &r, &g, &b) != 3) return false;
  // Reached only once three values were read, so a failed parse leaves out unchanged.
  out = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
  return true;
}

std::string Color::hex() const {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", r, g, b);
  return buf;
}

double Color::luminance() const {
  const auto lin = [](std::uint8_t v) {
    const double x = v / 255.0;
    // Undoes the sRGB curve, since the weights below apply to linear light.
    return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

double contrastRatio(const Color& a, const Color& b) {
  const double la = a.luminance(), lb = b.luminance();
  // Black against white gives 1.05 / 0.05 = 21, equal colours give 1, and the argument order does
  // not matter.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace engine
