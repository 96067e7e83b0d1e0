#pragma once
// Sprites rasterised for one SDL renderer: an SVG is drawn once at the pixel size it is shown
// at (stretched to that box when its shape differs, as the picture is), a PNG is read once at
// its own size; each texture is then reused until the byte budget
// makes room for newer ones (least recently used first). A sprite that cannot be read is
// reported once and drawn as the missing-sprite placeholder by the caller.
#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

#include "engine/backend/SpriteDiskCache.h"
#include "engine/core/Log.h"
#include "engine/data/Assets.h"

namespace engine::backend {

// What the pixels of a texture allow: copying without blending (opaque), or drawing as a
// filled rect of one colour (uniform, e.g. the plain white square the game tints).
struct TextureInfo {
  bool opaque = false;
  bool uniform = false;
  SDL_Color colour{255, 255, 255, 255};
  // A large rect of fully clear pixels inside the picture (a vignette's middle), which a GPU
  // renderer need not draw; w 0: none worth leaving out. Found only when asked (findHoles).
  SDL_Rect hole{0, 0, 0, 0};
};

class SpriteCache {
 public:
  static constexpr std::size_t kDefaultBudget = 256u << 20;
  static constexpr int kLargestSide = 4096;

  SpriteCache(SDL_Renderer* renderer, Log& log, std::size_t budgetBytes = kDefaultBudget);
  ~SpriteCache();
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  // The texture of `sprite` for a picture of w x h device pixels; nullptr when the sprite is
  // missing or unreadable. Valid until the next call that rasterises (a miss).
  SDL_Texture* texture(const Sprite& sprite, int w, int h, TextureInfo* info = nullptr);
  void clear();

  // Whether textures made from now on get their clear hole looked for (worth it where the
  // GPU fills every pixel drawn, not where the CPU copies 1:1).
  void findHoles(bool on) { findHoles_ = on; }

  // Rasterised SVGs are also kept in this folder between runs (none: not kept).
  void keepOnDisk(SpriteDiskCache disk) { disk_ = std::move(disk); }

  // Pictures made from their files, and those of them read back from the disk instead.
  std::uint64_t rasterised() const { return rasterised_; }
  std::uint64_t readFromDisk() const { return readFromDisk_; }
  std::size_t bytes() const { return bytes_; }
  // Textures given back so far (their addresses may be reused).
  std::uint64_t evictions() const { return evictions_; }

 private:
  struct Key {
    const Sprite* sprite;
    int w, h;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const noexcept;
  };
  struct Entry {
    Key key;
    SDL_Texture* texture;  // nullptr: the file could not be read
    std::size_t bytes;
    TextureInfo info;
  };
  SDL_Texture* load(const Sprite& sprite, int w, int h, bool svg, TextureInfo& info);
  void evictBeyondBudget();

  // The sprite's picture at w x h (an SVG) or its own size (a bitmap); nullptr with the reason.
  SDL_Surface* decode(const Sprite& sprite, int w, int h, bool svg, std::string& error);
  // The SVG file's bytes, read once per sprite; nullptr with the reason.
  const std::string* svgSource(const Sprite& sprite, std::string& error);
  // The picture in the renderer's pixel format: from the disk when kept there, else decoded
  // (and then kept).
  SDL_Surface* picture(const Sprite& sprite, int w, int h, bool svg, std::string& error);

  SDL_Renderer* renderer_;
  Log& log_;
  std::unordered_map<const Sprite*, std::string> svgText_;  // read once per sprite
  std::size_t budget_;
  std::size_t bytes_ = 0;
  std::uint64_t rasterised_ = 0;
  std::uint64_t evictions_ = 0;
  std::uint64_t readFromDisk_ = 0;
  SpriteDiskCache disk_;
  bool findHoles_ = false;
  std::list<Entry> entries_;  // most recent first
  std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> index_;
};

}  // namespace engine::backend
