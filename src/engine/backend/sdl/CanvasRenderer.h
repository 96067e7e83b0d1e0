#pragma once
// The SDL renderer of a window that shows the canvas: made with the flags asked for, else (when
// allowed) with SDL's software renderer, and given the canvas's logical size, so SDL letterboxes
// the picture and maps the mouse onto canvas pixels. Null, with SDL's reason, when it cannot be
// had.
#include <SDL2/SDL.h>

#include <string>

#include "engine/ui/Layout.h"

namespace engine::backend {

SDL_Renderer* createCanvasRenderer(SDL_Window* window, Uint32 flags, bool softwareFallback, const Canvas& canvas,
                                   std::string& error);

}  // namespace engine::backend
