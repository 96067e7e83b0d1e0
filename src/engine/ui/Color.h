#pragma once
#include <cstdint>
#include <string>

namespace engine {

// An sRGB colour; alpha lives in the components' own alpha fields.
struct Color {
  std::uint8_t r = 255, g = 255, b = 255;
  bool operator==(const Color&) const = default;
  static bool parse(const std::string& hex, Color& out);  // "#rrggbb"
  std::string hex() const;
};

}  // namespace engine
