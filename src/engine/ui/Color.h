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
  // Relative luminance, 0 (black) to 1 (white), as the web's accessibility guidelines define it.
  double luminance() const;
};

// The contrast ratio of two colours, 1:1 to 21:1, by the same guidelines.
double contrastRatio(const Color& a, const Color& b);

}  // namespace engine
