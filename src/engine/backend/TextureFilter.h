#pragma once
// A texture's filter changed in the middle of a frame. SDL's GL renderers set it at once, not in
// turn with the draws still queued, and bind the texture behind the back of their memo of the
// bound texture; this runs the draws queued with the old filter first and leaves the memo right.
#include <SDL2/SDL.h>

namespace engine::backend {

// Sets `tex`'s filter for the draws queued from now on; false with SDL's error when it cannot.
bool setTextureFilter(SDL_Renderer* renderer, SDL_Texture* tex, SDL_ScaleMode mode);

}  // namespace engine::backend
