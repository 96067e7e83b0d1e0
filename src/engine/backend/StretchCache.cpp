/*
 * Keeps a list of source and size pairs, each with the number of the draw that last used it, and
 * makes a stretched texture once a pair turns up in consecutive draws. The caller passes a draw
 * number that rises by one per draw, calls at() for each picture, then endDraw() with the same
 * number.
 */
#include "engine/backend/StretchCache.h"

#include "engine/backend/TextureFilter.h"

namespace engine::backend {

StretchCache::StretchCache(SDL_Renderer* renderer) : renderer_(renderer) { entries_.reserve(64); }

// The copies belong to the renderer, so the cache must be destroyed before it.
StretchCache::~StretchCache() { clear(); }

void StretchCache::clear() {
  for (Entry& e : entries_)
    if (e.stretched) SDL_DestroyTexture(e.stretched);
  entries_.clear();
}

SDL_Texture* StretchCache::at(SDL_Texture* source, int w, int h, std::uint64_t draw) {
  for (Entry& e : entries_) {
    if (e.source != source || e.w != w || e.h != h) continue;
    // First seen in draw 7, a size returns the source; in draw 8, 7 + 1 matches and the copy is
    // made. Repeats within draw 7 don't count. If making fails, the next consecutive draw tries
    // again.
    if (!e.stretched && e.lastDraw + 1 == draw) e.stretched = make(source, w, h);
    e.lastDraw = draw;
    return e.stretched ? e.stretched : source;
  }
  entries_.push_back({source, w, h, nullptr, draw});
  return source;
}

void StretchCache::endDraw(std::uint64_t draw) {
  for (std::size_t i = 0; i < entries_.size();) {
    if (entries_[i].lastDraw == draw) {
      ++i;
      continue;
    }
    if (entries_[i].stretched) SDL_DestroyTexture(entries_[i].stretched);
    // The last entry fills the gap and i stays put, so the moved entry is checked too.
    entries_[i] = entries_.back();
    entries_.pop_back();
  }
}

// SDL's own linear stretch of the whole picture, unblended, into a texture of the drawn size:
// the pixels SDL would have blended, made once.
SDL_Texture* StretchCache::make(SDL_Texture* source, int w, int h) {
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!t) return nullptr;
  Uint8 r = 255, g = 255, b = 255, a = 255;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_GetTextureColorMod(source, &r, &g, &b);
  SDL_GetTextureAlphaMod(source, &a);
  SDL_GetTextureBlendMode(source, &blend);
  // The source may be sampled texel for pixel where it was last drawn at its size: a stretch is
  // filtered.
  SDL_ScaleMode mode = SDL_ScaleModeLinear;
  SDL_GetTextureScaleMode(source, &mode);
  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  bool ok = setTextureFilter(renderer_, source, SDL_ScaleModeLinear) && SDL_SetRenderTarget(renderer_, t) == 0;
  // Neutral tint and no blending make the copy overwrite the new texture's undefined contents with
  // the source's own colour and alpha.
  ok = ok && SDL_SetTextureColorMod(source, 255, 255, 255) == 0 && SDL_SetTextureAlphaMod(source, 255) == 0 &&
       SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE) == 0 && SDL_RenderCopy(renderer_, source, nullptr, nullptr) == 0;
  // Target and source state are put back whether or not the copy worked, as the source is still
  // used for other draws.
  SDL_SetRenderTarget(renderer_, previous);
  SDL_SetTextureColorMod(source, r, g, b);
  SDL_SetTextureAlphaMod(source, a);
  SDL_SetTextureBlendMode(source, blend);
  setTextureFilter(renderer_, source, mode);
  if (!ok) {
    SDL_DestroyTexture(t);
    return nullptr;
  }
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

}  // namespace engine::backend
