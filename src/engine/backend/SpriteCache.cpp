#include "engine/backend/SpriteCache.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "engine/data/DataFile.h"

namespace engine::backend {

namespace {

bool isSvg(const std::string& path) {
  return path.size() >= 4 && path.compare(path.size() - 4, 4, ".svg") == 0;
}

// The rasteriser scales an SVG uniformly; a picture stretched into a rect of another shape is
// drawn by giving the document that box and letting its viewBox stretch to fill it.
bool sizedSvg(const std::string& svg, const Sprite& sprite, int w, int h, std::string& out) {
  const std::size_t open = svg.find("<svg");
  if (open == std::string::npos) return false;
  const std::size_t close = svg.find('>', open);
  if (close == std::string::npos) return false;
  static const std::regex sizing(R"(\s(width|height|preserveAspectRatio)\s*=\s*("[^"]*"|'[^']*'))");
  std::string tag = std::regex_replace(svg.substr(open, close - open), sizing, "");
  if (!tag.empty() && tag.back() == '/') tag.pop_back();
  // Without a viewBox the drawing keeps its own units: give it the size it was read with.
  if (tag.find("viewBox") == std::string::npos)
    tag += " viewBox=\"0 0 " + std::to_string(sprite.width) + " " + std::to_string(sprite.height) + "\"";
  out.reserve(svg.size() + 64);
  out.assign(svg, 0, open);
  out += tag;
  out += " width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" preserveAspectRatio=\"none\"";
  if (svg[close - 1] == '/') out += '/';
  out.append(svg, close, std::string::npos);
  return true;
}

// Backgrounds are opaque (copied without blending, several times cheaper); the plain square
// is one colour (filled as a rect instead of stretched).
TextureInfo inspect(SDL_Surface* s) {
  TextureInfo info;
  if (s->format->BytesPerPixel != 4 || SDL_LockSurface(s) != 0) return info;
  const Uint32 amask = s->format->Amask;
  const Uint32 first = *static_cast<const Uint32*>(s->pixels);
  bool opaque = true, uniform = true;
  for (int y = 0; y < s->h && (opaque || uniform); ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      if (amask && (row[x] & amask) != amask) opaque = false;
      if (row[x] != first) uniform = false;
    }
  }
  info.opaque = opaque;
  info.uniform = uniform;
  SDL_GetRGBA(first, s->format, &info.colour.r, &info.colour.g, &info.colour.b, &info.colour.a);
  SDL_UnlockSurface(s);
  return info;
}

// The largest rect of fully clear pixels, by the tallest-bar-under-a-histogram walk over the
// rows (each pixel visited a few times); kept when it is at least an eighth of a picture of a
// quarter megapixel or more, else no hole.
SDL_Rect clearHole(SDL_Surface* s) {
  constexpr long kLeastPicture = 1L << 18;
  const Uint32 amask = s->format->Amask;
  const long area = static_cast<long>(s->w) * s->h;
  if (!amask || area < kLeastPicture || s->format->BytesPerPixel != 4 || SDL_LockSurface(s) != 0) return {};
  std::vector<int> height(static_cast<std::size_t>(s->w) + 1, 0);  // clear pixels up to this row; a 0 at the end
  std::vector<int> stack;
  SDL_Rect best{0, 0, 0, 0};
  long bestArea = 0;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) height[x] = (row[x] & amask) == 0 ? height[x] + 1 : 0;
    stack.clear();
    for (int x = 0; x <= s->w; ++x) {
      while (!stack.empty() && height[stack.back()] >= height[x]) {
        const int h = height[stack.back()];
        stack.pop_back();
        const int left = stack.empty() ? 0 : stack.back() + 1;
        if (static_cast<long>(h) * (x - left) > bestArea) {
          bestArea = static_cast<long>(h) * (x - left);
          best = {left, y - h + 1, x - left, h};
        }
      }
      stack.push_back(x);
    }
  }
  SDL_UnlockSurface(s);
  return bestArea * 8 >= area ? best : SDL_Rect{0, 0, 0, 0};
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
  if (!entries_.empty()) ++evictions_;
  for (auto& e : entries_)
    if (e.texture) SDL_DestroyTexture(e.texture);
  entries_.clear();
  index_.clear();
  bytes_ = 0;
}

SDL_Texture* SpriteCache::texture(const Sprite& sprite, int w, int h, TextureInfo* info) {
  if (sprite.missing || sprite.path.empty()) return nullptr;
  const bool svg = isSvg(sprite.path);
  // A bitmap has one size; the renderer scales it.
  Key key{&sprite, svg ? std::clamp(w, 1, kLargestSide) : 0, svg ? std::clamp(h, 1, kLargestSide) : 0};
  if (auto it = index_.find(key); it != index_.end()) {
    entries_.splice(entries_.begin(), entries_, it->second);
    if (info) *info = it->second->info;
    return it->second->texture;
  }
  TextureInfo found;
  SDL_Texture* t = load(sprite, key.w, key.h, svg, found);
  if (info) *info = found;
  int tw = 0, th = 0;
  if (t) SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
  const std::size_t bytes = static_cast<std::size_t>(tw) * static_cast<std::size_t>(th) * 4;
  entries_.push_front({key, t, bytes, found});
  index_[key] = entries_.begin();
  bytes_ += bytes;
  evictBeyondBudget();
  return t;
}

SDL_Texture* SpriteCache::load(const Sprite& sprite, int w, int h, bool svg, TextureInfo& info) {
  ++rasterised_;
  std::string error;
  SDL_Surface* surface = picture(sprite, w, h, svg, error);
  if (!surface) {
    log_.error("sprite " + sprite.name + ": " + error);
    return nullptr;
  }
  info = inspect(surface);
  if (findHoles_ && !info.opaque) info.hole = clearHole(surface);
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

SDL_Surface* SpriteCache::picture(const Sprite& sprite, int w, int h, bool svg, std::string& error) {
  const std::string* source = svg && disk_.enabled() ? svgSource(sprite, error) : nullptr;
  if (source) {
    if (SDL_Surface* kept = disk_.read(*source, w, h)) {
      ++readFromDisk_;
      return kept;
    }
  }
  SDL_Surface* surface = decode(sprite, w, h, svg, error);
  // The rasteriser gives ABGR; drawn onto an ARGB target that takes SDL's slow per-pixel path
  // every frame, so the channels are swapped once here.
  if (surface) {
    surface = asArgb8888(surface);
    if (!surface) error = std::string("cannot convert its pixels: ") + SDL_GetError();
  }
  if (surface && source) disk_.write(*source, surface);
  return surface;
}

const std::string* SpriteCache::svgSource(const Sprite& sprite, std::string& error) {
  auto it = svgText_.find(&sprite);
  if (it == svgText_.end()) {
    std::string bytes;
    if (!readDataFile(sprite.path, bytes, error)) return nullptr;
    it = svgText_.emplace(&sprite, std::move(bytes)).first;
  }
  return &it->second;
}

SDL_Surface* SpriteCache::decode(const Sprite& sprite, int w, int h, bool svg, std::string& error) {
  // The image library is handed bytes, never the path: the file is read like every data file.
  std::string bytes;
  if (svg) {
    const std::string* source = svgSource(sprite, error);
    if (!source) return nullptr;
    if (!sizedSvg(*source, sprite, w, h, bytes)) {
      error = "cannot read " + sprite.path + ": no <svg> element";
      return nullptr;
    }
  } else if (!readDataFile(sprite.path, bytes, error)) {
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* s = !rw ? nullptr : svg ? IMG_LoadSizedSVG_RW(rw, w, h) : IMG_Load_RW(rw, 0);
  if (rw) SDL_RWclose(rw);
  if (!s) error = "cannot read " + sprite.path + ": " + IMG_GetError();
  return s;
}

void SpriteCache::evictBeyondBudget() {
  // The entry just added stays even when it alone is over the budget.
  while (bytes_ > budget_ && entries_.size() > 1) {
    Entry& last = entries_.back();
    if (last.texture) SDL_DestroyTexture(last.texture);
    ++evictions_;
    bytes_ -= last.bytes;
    index_.erase(last.key);
    entries_.pop_back();
  }
}

}  // namespace engine::backend
