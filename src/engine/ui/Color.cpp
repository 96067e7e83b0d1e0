#include "engine/ui/Color.h"

#include <cstdio>

namespace engine {

bool Color::parse(const std::string& hex, Color& out) {
  if (hex.size() != 7 || hex[0] != '#') return false;
  unsigned r, g, b;
  if (std::sscanf(hex.c_str() + 1, "%2x%2x%2x", &r, &g, &b) != 3) return false;
  out = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
  return true;
}

std::string Color::hex() const {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", r, g, b);
  return buf;
}

}  // namespace engine
