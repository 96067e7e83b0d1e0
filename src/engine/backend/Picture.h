#pragma once
// A frame as plain pixels: 0xAARRGGBB, rows top to bottom.
#include <cstdint>
#include <vector>

namespace engine {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> argb;
  std::uint32_t at(int x, int y) const { return argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

}  // namespace engine
