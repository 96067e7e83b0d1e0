#pragma once
// Rasterised sprites kept on disk between runs, so a window's first screen is not spent
// rasterising SVGs it drew last time. An entry is keyed by the SVG file's bytes and the pixel
// size; it holds ARGB pixels with a check of both. An entry that is short, damaged or made from
// other bytes is never shown: it reads as absent, and the caller rasterises and writes it again.
// Entries are written whole to a temporary name and then renamed, so a run stopped halfway
// leaves no half entry under the real name.
#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace engine::backend {

// `s` with its pixels as ARGB8888, the format entries keep and software targets blend fastest;
// `s` itself is given back or freed. nullptr (s freed) when SDL cannot convert it.
SDL_Surface* asArgb8888(SDL_Surface* s);

class SpriteDiskCache {
 public:
  // No folder: nothing is kept (headless runs and tests draw without one).
  explicit SpriteDiskCache(std::string folder = {}) : folder_(std::move(folder)) {}

  bool enabled() const { return !folder_.empty(); }
  const std::string& folder() const { return folder_; }
  // The kept picture of `source` at w x h as an ARGB8888 surface, or nullptr.
  SDL_Surface* read(std::string_view source, int w, int h) const;
  // Keeps an ARGB8888 surface of `source` at its size; false when it could not be written.
  bool write(std::string_view source, SDL_Surface* argb) const;
  // Where the entry of `source` at w x h lives.
  std::string entryPath(std::string_view source, int w, int h) const;

 private:
  std::string folder_;
};

}  // namespace engine::backend
