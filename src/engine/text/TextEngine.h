#pragma once
// The engine's text: shaping-aware, bidi-correct, line-broken layout and rendering for the
// game's eleven languages on SDL2_ttf (HarfBuzz) and ICU. Layouts are plain data; rendering
// gives a surface or a cached texture. Main thread only.
//
// Pipeline of layout(): rich-text tags -> NFC -> script runs and faces -> paragraphs and bidi
// levels -> ICU line breaks -> greedy wrapping measured by the shaper -> visual run order per
// line -> alignment -> best fit (shrinks whole pixel sizes until the text fits).
#include <SDL2/SDL.h>

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/text/FontSet.h"
#include "engine/text/LayoutRenderer.h"
#include "engine/text/TextLayouter.h"
#include "engine/text/TextTypes.h"
#include "engine/text/TextureCache.h"
#include "engine/core/Utf16.h"

namespace engine::text {

class TextEngine {
 public:
  static constexpr size_t kDefaultCacheBytes = 64u << 20;

  // Fonts as the system's fontconfig finds them.
  explicit TextEngine(Log& log);
  // Fonts in `fontFolders` only, instead of the system's.
  TextEngine(Log& log, std::vector<std::filesystem::path> fontFolders);
  ~TextEngine();
  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;

  // Box sizes are logical pixels; `pixelScale` is device pixels per logical pixel, used to
  // measure with the fonts that will draw.
  Layout layout(std::string_view utf8, const TextStyle& style, float boxW, float boxH, float pixelScale = 1);
  // A new ARGB8888 surface of the box size times pixelScale (caller frees), text alpha-blended.
  SDL_Surface* render(const Layout& layout, float boxW, float boxH, float pixelScale = 1);
  // The texture for (text, style, box, scale) on this renderer, made once and then reused: a
  // frame that changes nothing lays out and draws nothing. The engine owns it; it stays valid
  // until evicted by later textures beyond the budget, clearCache() or the engine's end. Call
  // clearCache() before destroying a renderer that has textures here.
  SDL_Texture* texture(SDL_Renderer* renderer, std::string_view utf8, const TextStyle& style, float boxW,
                       float boxH, float pixelScale = 1);
  // True when every code point that needs a glyph has one in the face layout would pick.
  bool hasGlyphs(std::string_view utf8, const TextStyle& style);

  struct Stats {
    uint64_t layouts, renders, cacheHits, cacheMisses;
  };
  Stats stats() const { return stats_; }
  // Drops the cached textures and shaped widths.
  void clearCache();
  void setCacheBudget(size_t bytes) { cache_.setBudget(bytes); }
  size_t cacheBytes() const { return cache_.bytes(); }

  FontSet& fonts() { return fonts_; }

 private:
  // Holds one TTF_Init for the engine's life; SDL_ttf counts them.
  class TtfSession {
   public:
    explicit TtfSession(Log& log);
    ~TtfSession();
    bool ok() const { return ok_; }

   private:
    bool ok_;
  };

  void forgetEarlierPrefix(SDL_Renderer* renderer, std::string_view utf8, const TextStyle& style, float boxW,
                           float boxH, float pixelScale, const std::string& key);
  static constexpr size_t kTypingKept = 64;

  Log& log_;
  TtfSession ttf_;  // first: fonts close before TTF_Quit
  FontSet fonts_;
  TextLayouter layouter_;
  LayoutRenderer renderer_;
  TextureCache cache_;
  // Per label being typed (its key without the reveal), the key of the prefix shown last.
  std::unordered_map<std::string, std::string> typing_;
  Stats stats_{0, 0, 0, 0};
};

}  // namespace engine::text
