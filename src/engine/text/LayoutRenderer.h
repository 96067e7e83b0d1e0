#pragma once
// Draws a laid-out text block into a new transparent ARGB8888 surface of the box size: each run
// shaped by SDL_ttf with its own direction and script, then blended "over" with straight alpha.
#include <SDL2/SDL.h>

#include "engine/text/FontSet.h"
#include "engine/text/TextTypes.h"

namespace engine::text {

class LayoutRenderer {
 public:
  explicit LayoutRenderer(FontSet& fonts) : fonts_(fonts) {}

  // The caller frees the surface; nullptr only when SDL cannot allocate one.
  SDL_Surface* render(const Layout& layout, float boxW, float boxH, float pixelScale);

 private:
  void drawRun(SDL_Surface* target, const Run& run, float baseline, float pixelScale);

  FontSet& fonts_;
};

}  // namespace engine::text
