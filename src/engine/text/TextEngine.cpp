/*
 * Ties layout, drawing and caching together. texture() makes a key from the renderer, text, style,
 * box and scale; a hit returns the stored texture, while a miss runs layout() and render(),
 * uploads the surface and gives the texture to the cache. layout() and render() can also be called
 * alone, and both end by trimming the font set they share. For labels typed letter by letter,
 * typing_ remembers the key of the last prefix so that its texture can be dropped when the next
 * one is stored.
 */
#include "engine/text/TextEngine.h"

#include <SDL2/SDL_ttf.h>

#include <unicode/utf16.h>

#include "engine/text/RichText.h"
#include "engine/text/ScriptItemizer.h"

namespace engine::text {

namespace {

constexpr size_t kFontsKept = 48;

void appendBytes(std::string& key, const void* data, size_t size) {
  key.append(static_cast<const char*>(data), size);
}

// Fields are added one at a time, not as a whole struct, because padding bytes could make equal
// styles give different keys.
template <typename T>
void appendValue(std::string& key, const T& value) {
  appendBytes(key, &value, sizeof value);
}

std::string cacheKey(SDL_Renderer* renderer, std::string_view utf8, const TextStyle& s, float boxW, float boxH,
                     float pixelScale) {
  std::string key;
  key.reserve(utf8.size() + 96);
  appendValue(key, renderer);
  for (float f : {s.size, s.minSize, s.lineSpacing, boxW, boxH, pixelScale}) appendValue(key, f);
  for (uint8_t c : {s.color.r, s.color.g, s.color.b, s.color.a}) appendValue(key, c);
  for (int e : {static_cast<int>(s.halign), static_cast<int>(s.valign)}) appendValue(key, e);
  for (bool b : {s.wrap, s.bestFit, s.rich, s.bold, s.balance}) appendValue(key, b);
  // Each step of a typed label thus has a key of its own.
  appendValue(key, s.reveal);
  // Lengths keep "ab"+"c" and "a"+"bc" apart.
  appendValue(key, s.language.size());
  key += s.language;
  appendValue(key, utf8.size());
  key += utf8;
  return key;
}

}  // namespace

TextEngine::TtfSession::TtfSession(Log& log) : ok_(TTF_Init() == 0) {
  if (!ok_) log.error(std::string("text: TTF_Init failed: ") + TTF_GetError());
}

TextEngine::TtfSession::~TtfSession() {
  // TTF_Quit must balance a TTF_Init that succeeded, so a failed one is not undone.
  if (ok_) TTF_Quit();
}

TextEngine::TextEngine(Log& log)
    : log_(log), ttf_(log), fonts_(log), layouter_(fonts_), renderer_(fonts_), cache_(kDefaultCacheBytes) {}

TextEngine::TextEngine(Log& log, std::vector<std::filesystem::path> fontFolders)
    : log_(log), ttf_(log), fonts_(log, std::move(fontFolders)), layouter_(fonts_), renderer_(fonts_),
      cache_(kDefaultCacheBytes) {}

TextEngine::~TextEngine() {
  // The body runs before the members are destroyed, so this happens while SDL_ttf is still open.
  cache_.clear();
  fonts_.clear();
}

Layout TextEngine::layout(std::string_view utf8, const TextStyle& style, float boxW, float boxH, float pixelScale) {
  ++stats_.layouts;
  // Without SDL_ttf no font can be opened: the layout is empty and keeps the requested size.
  if (!ttf_.ok()) return Layout{{}, 0, 0, style.size, false};
  Layout out = layouter_.layout(buildStyledText(utf8, style), style, boxW, boxH, pixelScale);
  fonts_.trim(kFontsKept);
  return out;
}

SDL_Surface* TextEngine::render(const Layout& layout, float boxW, float boxH, float pixelScale) {
  ++stats_.renders;
  SDL_Surface* surface = renderer_.render(layout, boxW, boxH, pixelScale);
  if (!surface) log_.error(std::string("text: cannot make a surface: ") + SDL_GetError());
  fonts_.trim(kFontsKept);
  return surface;
}

SDL_Texture* TextEngine::texture(SDL_Renderer* renderer, std::string_view utf8, const TextStyle& style, float boxW,
                                 float boxH, float pixelScale) {
  if (!renderer) return nullptr;
  const std::string key = cacheKey(renderer, utf8, style, boxW, boxH, pixelScale);
  if (SDL_Texture* cached = cache_.find(key)) {
    ++stats_.cacheHits;
    return cached;
  }
  ++stats_.cacheMisses;
  SDL_Surface* surface = render(layout(utf8, style, boxW, boxH, pixelScale), boxW, boxH, pixelScale);
  if (!surface) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
  // Four bytes per ARGB8888 pixel, so 200 by 50 counts as 40000. Read before the surface is freed.
  const size_t bytes = static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h) * 4;
  SDL_FreeSurface(surface);
  if (!texture) {
    log_.error(std::string("text: cannot make a texture: ") + SDL_GetError());
    // Nothing was cached, so the next call for this label tries again.
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  cache_.insert(key, texture, bytes);
  if (style.reveal >= 0) forgetEarlierPrefix(renderer, utf8, style, boxW, boxH, pixelScale, key);
  return texture;
}

// A label being typed shows each prefix once, each longer than the last: the texture of the one
// before is not drawn again. Kept, a question typed letter by letter left a texture of its whole
// box per letter in the cache (6 MB of level 1's first question in the window).
void TextEngine::forgetEarlierPrefix(SDL_Renderer* renderer, std::string_view utf8, const TextStyle& style,
                                     float boxW, float boxH, float pixelScale, const std::string& key) {
  TextStyle whole = style;
  // With reveal fixed at -1, all prefixes of a label share one entry. When reveal goes from 3 to
  // 4, the entry holds the key for 3; that texture is erased and the key for 4 takes its place.
  whole.reveal = -1;
  std::string& shown = typing_[cacheKey(renderer, utf8, whole, boxW, boxH, pixelScale)];
  // The keys are equal when a prefix had left the cache and was made again; erasing then would
  // destroy the texture about to be returned.
  if (shown != key) cache_.erase(shown);
  // Stored before the sweep, which drops entries whose key is no longer cached, as the old key now
  // is.
  shown = key;
  // Labels typed to their end stay here until they leave the cache.
  if (typing_.size() > kTypingKept)
    std::erase_if(typing_, [this](const auto& entry) { return !cache_.contains(entry.second); });
}

// Goes through the same tag parsing and NFC as layout(), so tags are not checked as text. The
// faces from itemize already include the fallback, so one lacking glyph means that no face it
// tried has it.
bool TextEngine::hasGlyphs(std::string_view utf8, const TextStyle& style) {
  if (!ttf_.ok()) return false;
  const StyledText text = buildStyledText(utf8, style);
  const Itemized items = itemize(text.text, LanguageHint::parse(style.language), fonts_);
  const auto length = static_cast<int32_t>(text.text.size());
  for (int32_t i = 0; i < length;) {
    // U16_NEXT moves i past the whole code point, and faces are stored per unit, so the start is
    // kept for the lookup.
    const int32_t start = i;
    UChar32 c;
    U16_NEXT(text.text.data(), i, length, c);
    if (needsNoGlyph(static_cast<char32_t>(c))) continue;
    if (!fonts_.hasGlyph(items.face[start], static_cast<char32_t>(c))) return false;
  }
  return true;
}

void TextEngine::clearCache() {
  cache_.clear();
  // These entries name keys of the textures just dropped.
  typing_.clear();
  layouter_.clearWidths();
}

}  // namespace engine::text
