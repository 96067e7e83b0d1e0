/*
 * Creates a window's renderer in up to two attempts and sets its logical size, destroying it again
 * if that last step fails, so the caller owns either a fully set up renderer or nothing.
 */
#include "engine/backend/sdl/CanvasRenderer.h"

namespace engine::backend {

SDL_Renderer* createCanvasRenderer(SDL_Window* window, Uint32 flags, bool softwareFallback, const Canvas& canvas,
                                   std::string& error) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags);
  // The second attempt drops the requested flags, vsync included.
  if (!renderer && softwareFallback) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    error = std::string("SDL_CreateRenderer: ") + SDL_GetError();
    return nullptr;
  }
  if (SDL_RenderSetLogicalSize(renderer, static_cast<int>(canvas.width), static_cast<int>(canvas.height)) != 0) {
    error = std::string("SDL_RenderSetLogicalSize: ") + SDL_GetError();
    SDL_DestroyRenderer(renderer);
    return nullptr;
  }
  return renderer;
}

}  // namespace engine::backend
