#include "engine/backend/TextureFilter.h"

namespace engine::backend {

bool setTextureFilter(SDL_Renderer* renderer, SDL_Texture* tex, SDL_ScaleMode mode) {
  SDL_ScaleMode now = mode;
  if (SDL_GetTextureScaleMode(tex, &now) == 0 && now == mode) return true;
  // Binding through SDL runs the queued draws that use the texture; unbinding clears the memo.
  const bool gl = SDL_GL_BindTexture(tex, nullptr, nullptr) == 0;
  if (!gl) SDL_RenderFlush(renderer);
  const bool ok = SDL_SetTextureScaleMode(tex, mode) == 0;
  if (gl) SDL_GL_UnbindTexture(tex);
  return ok;
}

}  // namespace engine::backend
