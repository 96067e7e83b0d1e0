#pragma once
// The draw pass: one walk over the object tree in tree order (later objects on top), drawing
// every live Image and Text of the objects active in the tree onto an SDL renderer whose
// logical size is the canvas. Window and offscreen surface use the same pass.
//
// Image: the sprite scaled into the object's rect (rotation and scale from the layout), tinted
// by color x alpha x the CanvasGroup alphas above it; preserveAspect fits the sprite inside the
// rect at the pivot; fills cut the picture: horizontal and vertical as a clipped source rect,
// radial as a clockwise sweep from the top drawn as a triangle fan. No sprite: a plain rect of
// the colour. A missing sprite: magenta. A Button on the same object tints its picture and
// label (pressedColor while pressed; disabledColor and disabledAlpha when it takes no taps).
// Text: laid out and drawn by the text engine in the unscaled rect, the label's language or the
// interface language (UiLanguage) as hint; an outline is the label drawn in outlineColor around
// itself.
// Focus: the button the FocusRing service holds gets a yellow and dark frame, drawn last.
//
// A sprite drawn at its texture's size is sampled texel for pixel, stretched or turned it is
// filtered, and a large clear middle of it is left undrawn (on a GPU renderer, which fills
// every pixel of a quad; the software renderer copies 1:1 exactly anyway).
// Textures are made once per (sprite, pixel size) and per label, so a frame that changes
// nothing allocates nothing.
#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/SpriteCache.h"
#include "engine/backend/StretchCache.h"
#include "engine/core/Log.h"
#include "engine/text/TextEngine.h"
#include "engine/ui/Color.h"
#include "engine/ui/Layout.h"

namespace engine {
class Image;
class Text;
class Button;
class World;
struct UiLanguage;
struct Presentation;
}  // namespace engine

namespace engine::backend {

// The text style a label is drawn with; `language` is the interface language, or null; `shown`
// the player's presentation choices, or null. A larger text size grows each label under 60 px as
// far as its box lets it, never below the size it has at 100 % (a label without best fit gets
// it, from its own size up); high contrast draws light labels white and dark ones black.
text::TextStyle labelStyle(const Text& t, const UiLanguage* language, const Presentation* shown = nullptr);
// The outline a label is drawn with: its own, or under high contrast at least 3 px in black
// around white text and white around black, so every glyph meets its outline at 21:1.
struct LabelOutline {
  float width = 0;
  Color color{255, 255, 255};
};
LabelOutline labelOutline(const Text& t, const Presentation* shown);
// What the label lays out: its text, or all of the text it is typing (labelStyle then reveals
// the typed part).
const std::string& labelText(const Text& t);

struct DrawStats {
  int images = 0;
  int texts = 0;
};

// One SDL call of a frame, as the draw pass made it (for measuring the pass against plain SDL
// and for looking at what a frame draws).
struct DrawCommand {
  enum class Kind { Copy, Geometry, Fill } kind = Kind::Copy;
  SDL_Texture* texture = nullptr;
  SDL_Color mod{255, 255, 255, 255};  // texture modulation, or the colour of a fill
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  bool hasSrc = false;
  SDL_Rect src{};
  SDL_FRect dst{};
  double angle = 0;
  SDL_FPoint centre{};
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  SDL_Vertex vertices[7]{};
  int vertexCount = 0;
  int indices[15]{};
  int indexCount = 0;
};

class Renderer {
 public:
  Renderer(SDL_Renderer* target, text::TextEngine& text, Log& log);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Device pixels per canvas pixel: sprites and labels are rasterised at their size on screen.
  void setPixelScale(float scale) { pixelScale_ = scale > 0 ? scale : 1; }
  float pixelScale() const { return pixelScale_; }
  // What fills the frame before the tree is drawn (and the letterbox bars of a window).
  void setBackground(Color c) { background_ = c; }
  Color background() const { return background_; }

  // Lays out the world and draws it; does not present.
  void draw(World& world, const Canvas& canvas);

  // While set, every SDL draw call of draw() is also appended here.
  void setTrace(std::vector<DrawCommand>* trace) { trace_ = trace; }

  SDL_Renderer* target() const { return target_; }
  SpriteCache& sprites() { return sprites_; }
  const DrawStats& stats() const { return stats_; }

 private:
  struct Box;
  struct TextMemo {
    std::string text;
    text::TextStyle style;
    float w = 0, h = 0, scale = 0;
    float outline = 0;
    Color outlineColor;
    SDL_Texture* texture = nullptr;
    SDL_Texture* outlineTexture = nullptr;
    std::uint64_t generation = ~0ull;
    std::uint64_t lastDraw = 0;
  };

  void drawObject(Object& o);
  void drawImage(const Image& img, const Object& o, const Button* button);
  void drawPicture(SDL_Texture* tex, const TextureInfo& info, const Image& img, const Box& box, SDL_Color tint);
  void fill(const SDL_FRect& dst, SDL_Color c);
  void drawFocusRing(World& world);
  void drawRadial(SDL_Texture* tex, const Box& box, float amount, SDL_Color tint);
  void drawText(const Text& t, const Object& o, const Button* button);
  bool textTextures(const Text& t, float w, float h, TextMemo*& memo);
  // exactPart: src is drawn at its own size (a band of a picture drawn 1:1).
  void copy(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst, const Box& box, bool sprite = false,
            bool exactPart = false);
  bool drawAround(SDL_Texture* tex, const SDL_Rect& hole, const SDL_FRect& dst, const Box& box);
  SDL_Texture* stretchedOnce(SDL_Texture* tex, const SDL_FRect& dst);
  SDL_FRect snapped(SDL_Texture* tex, const SDL_FRect& dst) const;
  // Whether the drawn rect covers exactly the texture's pixels on the target.
  bool oneToOne(SDL_Texture* tex, const SDL_FRect& dst) const;
  // Texel for pixel (nearest) when drawn 1:1, else filtered; on GPU renderers only.
  void sampleSprite(SDL_Texture* tex, bool exact);
  void modulate(SDL_Texture* tex, SDL_Color c, SDL_BlendMode blend = SDL_BLENDMODE_BLEND);
  void pruneTextMemos();
  // Reports a failed SDL call once per distinct error, not once per frame.
  void check(int status, const char* what);

  SDL_Renderer* target_;
  text::TextEngine& text_;
  Log& log_;
  SpriteCache sprites_;
  StretchCache stretched_;
  bool software_ = false;  // SDL draws on the CPU: 1:1 copies are exact whatever the filter
  std::uint64_t spriteEvictions_ = 0;
  SDL_Texture* white_ = nullptr;  // plain rects and the missing-sprite mark
  float pixelScale_ = 1;
  Color background_{43, 32, 36};
  DrawStats stats_;
  std::vector<DrawCommand>* trace_ = nullptr;
  SDL_Color lastMod_{255, 255, 255, 255};
  SDL_BlendMode lastBlend_ = SDL_BLENDMODE_BLEND;
  std::string lastError_;

  const UiLanguage* language_ = nullptr;
  const Presentation* shown_ = nullptr;
  std::uint64_t drawCount_ = 0;
  text::TextStyle scratchStyle_;
  std::unordered_map<ComponentId, TextMemo> textMemos_;
};

}  // namespace engine::backend
