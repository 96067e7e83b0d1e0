/*
 * Shrinks pictures by averaging blocks and compares two of them pixel by pixel, on 32-bit pixels
 * with alpha in the top byte. comparePictures first turns the ignored boxes into one flag per
 * pixel, then makes a single pass that counts differences and paints the marked picture. Ignored
 * pixels add to neither number.
 */
#include "engine/core/PictureCompare.h"

#include <algorithm>
#include <cstdlib>

namespace engine {

namespace {

int channel(std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

int largestChannelDifference(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int shift : {0, 8, 16, 24}) d = std::max(d, std::abs(channel(a, shift) - channel(b, shift)));
  return d;
}

}  // namespace

Picture shrinkPicture(const Picture& p, int factor) {
  if (factor <= 1) return p;
  Picture out;
  out.width = p.width / factor;
  out.height = p.height / factor;
  out.argb.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  const int n = factor * factor;
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      int sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < factor; ++dy)
        for (int dx = 0; dx < factor; ++dx) {
          const std::uint32_t px = p.at(x * factor + dx, y * factor + dy);
          for (int c = 0; c < 4; ++c) sum[c] += channel(px, c * 8);
        }
      std::uint32_t v = 0;
      // Adding n / 2 rounds to the nearest value instead of down: with factor 2, channel values
      // 10, 10, 11 and 11 sum to 42, and (42 + 2) / 4 gives 11.
      for (int c = 0; c < 4; ++c) v |= static_cast<std::uint32_t>((sum[c] + n / 2) / n) << (c * 8);
      out.argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) + static_cast<std::size_t>(x)] = v;
    }
  return out;
}

PictureDiff comparePictures(const Picture& actual, const Picture& golden, int tolerance, const std::vector<PixelBox>& ignored) {
  PictureDiff diff;
  diff.marked = golden;
  std::vector<bool> skip(golden.argb.size(), false);
  for (const PixelBox& b : ignored)
    for (int y = std::max(0, b.y); y < std::min(golden.height, b.y + b.h); ++y)
      for (int x = std::max(0, b.x); x < std::min(golden.width, b.x + b.w); ++x)
        skip[static_cast<std::size_t>(y) * static_cast<std::size_t>(golden.width) + static_cast<std::size_t>(x)] = true;
  // One index walks both pixel arrays, which is why the sizes must agree.
  for (std::size_t i = 0; i < golden.argb.size(); ++i) {
    const std::uint32_t g = golden.argb[i];
    // Dividing the sum by 9 gives a third of the mean, so white becomes 85. That fits a byte, so
    // the multiplications below copy it into several channels without a carry.
    const int grey = (channel(g, 16) + channel(g, 8) + channel(g, 0)) / 9;
    std::uint32_t mark = 0xFF000000u | static_cast<std::uint32_t>(grey * 0x010101);
    if (skip[i]) {
      mark = 0xFF000000u | static_cast<std::uint32_t>(grey * 0x010100) | 0xC0;
    } else if (const int d = largestChannelDifference(actual.argb[i], g); d > tolerance) {
      ++diff.differing;
      diff.largest = std::max(diff.largest, d);
      mark = 0xFFFF2020u;
    }
    diff.marked.argb[i] = mark;
  }
  return diff;
}

}  // namespace engine
