/*
 * Moves pictures between PNG files and plain ARGB pixel arrays through temporary SDL surfaces.
 * Loading goes from file to surface to ARGB surface to pixels; saving wraps the pixels in a
 * surface without copying them. Both report failure by returning false with the reason in `error`.
 */
#include "engine/backend/PictureFiles.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace engine::backend {

Picture pictureOf(const SDL_Surface& s) {
  Picture out;
  out.width = s.w;
  out.height = s.h;
  out.argb.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  for (int y = 0; y < out.height; ++y) {
    // Rows start `pitch` bytes apart: with width 3 and a pitch of 16, row 2 begins at byte 32, not
    // 24.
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
  SDL_FreeSurface(loaded);
  if (!argb) {
    error = "cannot read " + path + ": " + SDL_GetError();
    return false;
  }
  // The pixels are copied out before the surface that owns them is freed. `out` is left untouched
  // on the failure paths above.
  out = pictureOf(*argb);
  SDL_FreeSurface(argb);
  return true;
}

bool savePicture(const std::string& path, const Picture& picture, std::string& error) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::error_code ec;
  // A bare file name has no parent, so there is no folder to make.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  // SDL only reads the pixels here; the surface borrows them.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(picture.argb.data()), picture.width,
                                                      picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    error = "cannot write " + path + ": " + SDL_GetError();
    return false;
  }
  // IMG_SavePNG returns 0 on success, hence the comparison.
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) error = "cannot write " + path + ": " + IMG_GetError();
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace engine::backend
