#include "engine/backend/SpriteCache.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <functional>
#include <string>

namespace engine::backend {

namespace {

bool isSvg(const std::string& path) {
  return path.size() >= 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
}

}  // namespace

std::size_t SpriteCache::KeyHash::operator()(const Key& k) const noexcept {
  const std::size_t a = std::hash<const void*>()(k.sprite);
  return a ^ (static_cast<std::size_t>(k.w) * 0x9E3779B97F4A7C15ull) ^ (static_cast<std::size_t>(k.h) << 20);
}

SpriteCache::SpriteCache(SDL_Renderer* renderer, Log& log, std::size_t budgetBytes)
    : renderer_(renderer), log_(log), budget_(budgetBytes) {}

SpriteCache::~SpriteCache() { clear(); }

void SpriteCache::clear() {
  for (auto& e : entries_)
    if (e.texture) SDL_DestroyTexture(e.texture);
  entries_.clear();
  index_.clear();
  bytes_ = 0;
}

SDL_Texture* SpriteCache::texture(const Sprite& sprite, int w, int h) {
  if (sprite.missing || sprite.path.empty()) return nullptr;
  const bool svg = isSvg(sprite.path);
  // A bitmap has one size; the renderer scales it.
  Key key{&sprite, svg ? std::clamp(w, 1, kLargestSide) : 0, svg ? std::clamp(h, 1, kLargestSide) : 0};
  if (auto it = index_.find(key); it != index_.end()) {
    entries_.splice(entries_.begin(), entries_, it->second);
    return it->second->texture;
  }
  SDL_Texture* t = load(sprite, key.w, key.h, svg);
  int tw = 0, th = 0;
  if (t) SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
  const std::size_t bytes = static_cast<std::size_t>(tw) * static_cast<std::size_t>(th) * 4;
  entries_.push_front({key, t, bytes});
  index_[key] = entries_.begin();
  bytes_ += bytes;
  evictBeyondBudget();
  return t;
}

SDL_Texture* SpriteCache::load(const Sprite& sprite, int w, int h, bool svg) {
  ++rasterised_;
  SDL_Surface* surface = nullptr;
  if (svg) {
    if (SDL_RWops* rw = SDL_RWFromFile(sprite.path.c_str(), "rb")) {
      surface = IMG_LoadSizedSVG_RW(rw, w, h);
      SDL_RWclose(rw);
    }
  } else {
    surface = IMG_Load(sprite.path.c_str());
  }
  if (!surface) {
    log_.error("sprite " + sprite.name + ": cannot read " + sprite.path + ": " + IMG_GetError());
    return nullptr;
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
  SDL_FreeSurface(surface);
  if (!t) {
    log_.error("sprite " + sprite.name + ": cannot make a texture: " + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

void SpriteCache::evictBeyondBudget() {
  // The entry just added stays even when it alone is over the budget.
  while (bytes_ > budget_ && entries_.size() > 1) {
    Entry& last = entries_.back();
    if (last.texture) SDL_DestroyTexture(last.texture);
    bytes_ -= last.bytes;
    index_.erase(last.key);
    entries_.pop_back();
  }
}

}  // namespace engine::backend
