/*
 * Loads, saves, shrinks and compares pictures held as 32-bit ARGB pixels. Loading converts any
 * image SDL_image can read to that one format, so the other functions can take channels apart by
 * fixed shifts. A comparison counts the pixels past a tolerance and paints a marked copy of the
 * golden in the same pass.
 */
#include "engine/backend/PictureCompare.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine::backend {

namespace {

int channel(std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

// Takes the largest of the four differences, not their sum, and alpha counts like a colour: 10 off
// in red and 4 off in blue gives 10.
int largestChannelDifference(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int shift : {0, 8, 16, 24}) d = std::max(d, std::abs(channel(a, shift) - channel(b, shift)));
  return d;
}

}  // namespace

Picture pictureOf(const SDL_Surface& s) {
  Picture out;
  out.width = s.w;
  out.height = s.h;
  out.argb.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  for (int y = 0; y < out.height; ++y) {
    // The pitch is in bytes and may exceed width * 4, so the row's address is worked out on a byte
    // pointer before the cast.
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s.pixels) + y * s.pitch);
    std::copy(row, row + out.width, out.argb.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
  }
  return out;
}

bool loadPicture(const std::string& path, Picture& out, std::string& error) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    error = "cannot read " + path + ": " + IMG_GetError();
    return false;
  }
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  // The converted surface is a separate copy, so the loaded one is freed at once, whether or not
  // the conversion worked.
  SDL_FreeSurface(loaded);
  if (!argb) {
    error = "cannot read " + path + ": " + SDL_GetError();
    return false;
  }
  out = pictureOf(*argb);
  SDL_FreeSurface(argb);
  return true;
}

bool savePicture(const std::string& path, const Picture& picture, std::string& error) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::error_code ec;
  // The result in `ec` is not checked; if the folder could not be made, writing the PNG fails and
  // reports the error.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  // SDL only reads the pixels here; the surface borrows them.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(picture.argb.data()), picture.width,
                                                      picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    error = "cannot write " + path + ": " + SDL_GetError();
    return false;
  }
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) error = "cannot write " + path + ": " + IMG_GetError();
  SDL_FreeSurface(s);
  return ok;
}

Picture shrinkPicture(const Picture& p, int factor) {
  // A factor of 1 or less returns an unchanged copy, which also keeps zero out of the divisions
  // below.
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
      // Adding n / 2 rounds to nearest instead of down: with factor 2, n is 4 and a channel sum of
      // 10 gives (10 + 2) / 4 = 3.
      for (int c = 0; c < 4; ++c) v |= static_cast<std::uint32_t>((sum[c] + n / 2) / n) << (c * 8);
      out.argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) + static_cast<std::size_t>(x)] = v;
    }
  return out;
}

PictureDiff comparePictures(const Picture& actual, const Picture& golden, int tolerance, const std::vector<PixelBox>& ignored) {
  PictureDiff diff;
  diff.marked = golden;
  // One flag per golden pixel, so overlapping ignored boxes do no harm and the main loop needs a
  // single lookup.
  std::vector<bool> skip(golden.argb.size(), false);
  for (const PixelBox& b : ignored)
    for (int y = std::max(0, b.y); y < std::min(golden.height, b.y + b.h); ++y)
      for (int x = std::max(0, b.x); x < std::min(golden.width, b.x + b.w); ++x)
        skip[static_cast<std::size_t>(y) * static_cast<std::size_t>(golden.width) + static_cast<std::size_t>(x)] = true;
  // Both pictures are read with the same flat index, which means the same x and y only when their
  // widths are equal.
  for (std::size_t i = 0; i < golden.argb.size(); ++i) {
    const std::uint32_t g = golden.argb[i];
    // Dividing the sum of three channels by 9 gives a third of their average, so white becomes 765
    // / 9 = 85 and the marks stand out.
    const int grey = (channel(g, 16) + channel(g, 8) + channel(g, 0)) / 9;
    std::uint32_t mark = 0xFF000000u | static_cast<std::uint32_t>(grey * 0x010101);
    if (skip[i]) {
      // Red and green keep the dimmed grey while blue is fixed at 0xC0, so the picture still shows
      // through. Ignored pixels are never compared or counted.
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

}  // namespace engine::backend
