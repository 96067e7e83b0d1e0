#include "engine/backend/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/backend/TextureFilter.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FocusRing.h"
#include "engine/ui/Image.h"
#include "engine/ui/Presentation.h"
#include "engine/ui/Text.h"

namespace engine::backend {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr std::uint64_t kMemoPruneEvery = 600;  // draws

std::uint8_t mul8(std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>((a * b + 127) / 255); }

Color operator*(Color a, Color b) { return {mul8(a.r, b.r), mul8(a.g, b.g), mul8(a.b, b.b)}; }

std::uint8_t alpha8(float a) { return static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255)); }

int devicePixels(float canvasPixels, float scale) {
  return std::max(1, static_cast<int>(std::lround(std::fabs(canvasPixels) * scale)));
}

bool groupsInteractable(const Object& o) {
  for (const Object* p = &o; p; p = p->parent())
    if (auto* g = p->get<CanvasGroup>(); g && g->live() && !g->interactable) return false;
  return true;
}

// The look a button gives what is drawn on its object.
void buttonTint(const Button* b, const Object& o, Color& tint, float& alpha) {
  if (!b || !b->live()) return;
  if (!b->interactable || !groupsInteractable(o)) {
    tint = tint * b->disabledColor;
    alpha *= b->disabledAlpha;
  } else if (b->pressed) {
    tint = tint * b->pressedColor;
  }
}

text::HAlign hAlign(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperLeft: case TextAnchor::MiddleLeft: case TextAnchor::LowerLeft: return text::HAlign::Left;
    case TextAnchor::UpperRight: case TextAnchor::MiddleRight: case TextAnchor::LowerRight: return text::HAlign::Right;
    default: return text::HAlign::Center;
  }
}

text::VAlign vAlign(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperLeft: case TextAnchor::UpperCenter: case TextAnchor::UpperRight: return text::VAlign::Top;
    case TextAnchor::LowerLeft: case TextAnchor::LowerCenter: case TextAnchor::LowerRight: return text::VAlign::Bottom;
    default: return text::VAlign::Middle;
  }
}

bool sameStyle(const text::TextStyle& a, const text::TextStyle& b) {
  return a.size == b.size && a.color == b.color && a.halign == b.halign && a.valign == b.valign &&
         a.wrap == b.wrap && a.bestFit == b.bestFit && a.minSize == b.minSize && a.rich == b.rich &&
         a.bold == b.bold && a.language == b.language && a.lineSpacing == b.lineSpacing &&
         a.balance == b.balance && a.reveal == b.reveal;
}

}  // namespace

// Where a picture goes: its unrotated box on the canvas (flips taken out), the pivot it turns
// about and the turn.
struct Renderer::Box {
  float x, y, w, h;
  bool flipX, flipY;
  float pivotX, pivotY;
  float rotation;

  static Box of(const WorldRect& r) {
    Box b{r.x, r.y, r.w, r.h, r.w < 0, r.h < 0, r.pivotX, r.pivotY, r.rotation};
    if (b.flipX) {
      b.x += b.w;
      b.w = -b.w;
    }
    if (b.flipY) {
      b.y += b.h;
      b.h = -b.h;
    }
    return b;
  }
  // A point of the picture (u, v in 0..1, v down) on the canvas.
  SDL_FPoint at(float u, float v) const {
    const float px = x + (flipX ? 1 - u : u) * w, py = y + (flipY ? 1 - v : v) * h;
    if (rotation == 0) return {px, py};
    const float a = rotation * kPi / 180, c = std::cos(a), s = std::sin(a);
    const float dx = px - pivotX, dy = py - pivotY;
    return {pivotX + dx * c - dy * s, pivotY + dx * s + dy * c};
  }
  // The part u0..u1 x v0..v1 of the picture, unrotated.
  SDL_FRect part(float u0, float u1, float v0, float v1) const {
    const float l = flipX ? 1 - u1 : u0, t = flipY ? 1 - v1 : v0;
    return {x + l * w, y + t * h, (u1 - u0) * w, (v1 - v0) * h};
  }
};

Renderer::Renderer(SDL_Renderer* target, text::TextEngine& text, Log& log)
    : target_(target), text_(text), log_(log), sprites_(target, log), stretched_(target) {
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(target_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  sprites_.findHoles(!software_);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
  if (s) {
    SDL_FillRect(s, nullptr, 0xffffffffu);
    white_ = SDL_CreateTextureFromSurface(target_, s);
    SDL_FreeSurface(s);
  }
  if (!white_) log_.error(std::string("renderer: cannot make the plain texture: ") + SDL_GetError());
  else SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
}

Renderer::~Renderer() {
  // The text engine may outlive this renderer; its textures here must not.
  text_.clearCache();
  stretched_.clear();
  sprites_.clear();
  if (white_) SDL_DestroyTexture(white_);
}

void Renderer::draw(World& world, const Canvas& canvas) {
  ++drawCount_;
  stats_ = {};
  language_ = world.service<UiLanguage>();
  shown_ = world.service<Presentation>();
  layoutAll(world, canvas);
  check(SDL_SetRenderDrawColor(target_, background_.r, background_.g, background_.b, 255), "SDL_SetRenderDrawColor");
  check(SDL_RenderClear(target_), "SDL_RenderClear");
  world.forEachObject([this](Object& o) { drawObject(o); });
  drawFocusRing(world);
  stretched_.endDraw(drawCount_);
  if (drawCount_ % kMemoPruneEvery == 0) pruneTextMemos();
}

void Renderer::drawObject(Object& o) {
  if (!o.activeInTree()) return;
  const Image* img = o.get<Image>();
  const Text* txt = o.get<Text>();
  if (!(img && img->live()) && !(txt && txt->live())) return;
  const Button* button = o.get<Button>();
  if (img && img->live()) drawImage(*img, o, button);
  if (txt && txt->live()) drawText(*txt, o, button);
}

void Renderer::drawImage(const Image& img, const Object& o, const Button* button) {
  Color tint = img.color;
  float alpha = img.alpha * groupAlpha(o);
  buttonTint(button, o, tint, alpha);
  const WorldRect& r = o.worldRect;
  if (alpha <= 0 || r.w == 0 || r.h == 0 || r.scale.x == 0 || r.scale.y == 0) return;
  if (img.fillMethod != Image::FillMethod::None && img.fillAmount() <= 0) return;

  Box box = Box::of(r);
  const Sprite* sprite = img.sprite.get();
  float unscaledW = r.w / r.scale.x, unscaledH = r.h / r.scale.y;
  if (sprite && img.preserveAspect && sprite->width > 0 && sprite->height > 0) {
    // Fit the sprite's shape into the rect, placed by the pivot.
    const float aspect = sprite->width / sprite->height;
    const float px = box.flipX ? 1 - o.rect.pivot.x : o.rect.pivot.x;
    const float py = box.flipY ? 1 - o.rect.pivot.y : o.rect.pivot.y;
    if (box.w / box.h > aspect) {
      const float fw = box.h * aspect;
      box.x += (box.w - fw) * px;
      unscaledW *= fw / box.w;
      box.w = fw;
    } else {
      const float fh = box.w / aspect;
      box.y += (box.h - fh) * py;
      unscaledH *= fh / box.h;
      box.h = fh;
    }
  }

  SDL_Texture* tex = white_;
  TextureInfo info;
  info.opaque = info.uniform = true;
  if (sprite) {
    // Scale is drawn by the renderer, so a growing picture is not rasterised every frame.
    tex = sprites_.texture(*sprite, devicePixels(unscaledW, pixelScale_), devicePixels(unscaledH, pixelScale_), &info);
    if (!tex) {
      tex = white_;
      tint = {255, 0, 255};
      info = TextureInfo{true, true, {255, 255, 255, 255}};
    }
  }
  if (!tex) return;
  ++stats_.images;
  drawPicture(tex, info, img, box, {tint.r, tint.g, tint.b, alpha8(alpha)});
}

void Renderer::drawPicture(SDL_Texture* tex, const TextureInfo& info, const Image& img, const Box& box, SDL_Color tint) {
  const float f = img.fillAmount();
  const bool cut = img.fillMethod != Image::FillMethod::None && f < 1;
  // The part of the picture that shows, in picture space (u to the right, v down).
  float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
  if (cut && img.fillMethod == Image::FillMethod::Horizontal) {
    if (img.fillOrigin == 1) u0 = 1 - f;  // from the right
    else u1 = f;
  } else if (cut && img.fillMethod == Image::FillMethod::Vertical) {
    if (img.fillOrigin == 1) v1 = f;  // from the top
    else v0 = 1 - f;
  }
  // A picture of one colour is drawn as that colour: nothing to stretch or sample.
  if (info.uniform)
    tint = {mul8(tint.r, info.colour.r), mul8(tint.g, info.colour.g), mul8(tint.b, info.colour.b),
            mul8(tint.a, info.colour.a)};
  if (cut && img.fillMethod == Image::FillMethod::Radial) {
    drawRadial(info.uniform ? nullptr : tex, box, f, tint);
    return;
  }
  const SDL_FRect dst = box.part(u0, u1, v0, v1);
  if (info.uniform && box.rotation == 0) {
    fill(dst, tint);
    return;
  }
  if (info.uniform) tex = white_;  // a turned rect: the plain texture turns with it
  // Turned or mirrored copies go through a rotated surface that needs its alpha.
  const bool plain = info.opaque && tint.a == 255 && box.rotation == 0 && !box.flipX && !box.flipY;
  modulate(tex, tint, plain ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  if (!cut || tex == white_) {
    if (tex == white_ || info.hole.w == 0 || !drawAround(tex, info.hole, dst, box)) copy(tex, nullptr, dst, box, tex != white_);
    return;
  }
  int tw = 1, th = 1;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)), 0, 0};
  src.w = std::max(1, static_cast<int>(std::lround(u1 * tw)) - src.x);
  src.h = std::max(1, static_cast<int>(std::lround(v1 * th)) - src.y);
  copy(tex, &src, dst, box, true);
}

// A yellow frame inside a dark one, so the ring shows on light and dark pictures alike; on top of
// everything, as the player must see where Enter goes.
void Renderer::drawFocusRing(World& world) {
  const FocusRing* ring = world.service<FocusRing>();
  const Object* o = ring ? ring->shown() : nullptr;
  if (!o || !o->activeInTree() || !buttonTakesTaps(*o) || groupAlpha(*o) <= 0) return;
  const WorldRect& r = o->worldRect;
  const auto frame = [this](float x, float y, float w, float h, float t, SDL_Color c) {
    fill({x, y, w, t}, c);
    fill({x, y + h - t, w, t}, c);
    fill({x, y + t, t, h - 2 * t}, c);
    fill({x + w - t, y + t, t, h - 2 * t}, c);
  };
  constexpr float kOuter = 16, kInner = 8;
  frame(r.x - kOuter, r.y - kOuter, r.w + 2 * kOuter, r.h + 2 * kOuter, kOuter - kInner, {20, 20, 20, 255});
  frame(r.x - kInner, r.y - kInner, r.w + 2 * kInner, r.h + 2 * kInner, kInner, {255, 214, 0, 255});
}

void Renderer::fill(const SDL_FRect& dst, SDL_Color c) {
  const SDL_BlendMode blend = c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  if (trace_) {
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Fill;
    cmd.mod = c;
    cmd.blend = blend;
    cmd.dst = dst;
    trace_->push_back(cmd);
  }
  check(SDL_SetRenderDrawBlendMode(target_, blend), "SDL_SetRenderDrawBlendMode");
  check(SDL_SetRenderDrawColor(target_, c.r, c.g, c.b, c.a), "SDL_SetRenderDrawColor");
  check(SDL_RenderFillRectF(target_, &dst), "SDL_RenderFillRectF");
}

void Renderer::modulate(SDL_Texture* tex, SDL_Color c, SDL_BlendMode blend) {
  check(SDL_SetTextureColorMod(tex, c.r, c.g, c.b), "SDL_SetTextureColorMod");
  check(SDL_SetTextureAlphaMod(tex, c.a), "SDL_SetTextureAlphaMod");
  check(SDL_SetTextureBlendMode(tex, blend), "SDL_SetTextureBlendMode");
  lastMod_ = c;
  lastBlend_ = blend;
}

// A picture at its texture's size with a clear hole is drawn as the four bands around the hole:
// the GPU fills no pixel it would leave as it was. False when it is not drawn so (stretched,
// turned or mirrored).
bool Renderer::drawAround(SDL_Texture* tex, const SDL_Rect& hole, const SDL_FRect& dst, const Box& box) {
  int tw = 0, th = 0;
  if (box.rotation != 0 || box.flipX || box.flipY || SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0) return false;
  const SDL_FRect at = snapped(tex, dst);
  SDL_Rect h = hole;
  SDL_Texture* drawn = stretchedOnce(tex, at);
  if (drawn != tex) {
    // The kept stretch: the hole scaled with it, less the pixel each side its filter reached.
    int dw = 0, dh = 0;
    SDL_QueryTexture(drawn, nullptr, nullptr, &dw, &dh);
    const double sx = static_cast<double>(dw) / tw, sy = static_cast<double>(dh) / th;
    const int x0 = static_cast<int>(std::ceil(hole.x * sx)) + 1, y0 = static_cast<int>(std::ceil(hole.y * sy)) + 1;
    const int x1 = static_cast<int>(std::floor((hole.x + hole.w) * sx)) - 1;
    const int y1 = static_cast<int>(std::floor((hole.y + hole.h) * sy)) - 1;
    if (x1 <= x0 || y1 <= y0) return false;
    h = {x0, y0, x1 - x0, y1 - y0};
    tw = dw, th = dh;
  }
  if (!oneToOne(drawn, at)) return false;
  const float kx = at.w / static_cast<float>(tw), ky = at.h / static_cast<float>(th);
  const int right = h.x + h.w, bottom = h.y + h.h;
  const SDL_Rect bands[4] = {{0, 0, tw, h.y}, {0, bottom, tw, th - bottom}, {0, h.y, h.x, h.h}, {right, h.y, tw - right, h.h}};
  for (const SDL_Rect& b : bands) {
    if (b.w <= 0 || b.h <= 0) continue;
    const SDL_FRect part{at.x + static_cast<float>(b.x) * kx, at.y + static_cast<float>(b.y) * ky,
                         static_cast<float>(b.w) * kx, static_cast<float>(b.h) * ky};
    copy(drawn, &b, part, box, true, true);
  }
  return true;
}

void Renderer::copy(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst, const Box& box, bool sprite,
                    bool exactPart) {
  const int flip = (box.flipX ? SDL_FLIP_HORIZONTAL : 0) | (box.flipY ? SDL_FLIP_VERTICAL : 0);
  SDL_FRect at = dst;
  bool exact = exactPart;
  if (!src && box.rotation == 0 && flip == 0) {
    at = snapped(tex, dst);
    if (sprite) tex = stretchedOnce(tex, at);
    exact = oneToOne(tex, at);
  }
  if (sprite) sampleSprite(tex, exact);
  const SDL_FPoint centre{box.pivotX - dst.x, box.pivotY - dst.y};
  if (trace_) {
    DrawCommand c;
    c.texture = tex;
    c.mod = lastMod_;
    c.blend = lastBlend_;
    c.hasSrc = src != nullptr;
    if (src) c.src = *src;
    c.dst = at;
    c.angle = box.rotation;
    c.centre = centre;
    c.flip = static_cast<SDL_RendererFlip>(flip);
    trace_->push_back(c);
  }
  if (box.rotation == 0 && flip == 0) {
    check(SDL_RenderCopyF(target_, tex, src, &at), "SDL_RenderCopyF");
    return;
  }
  check(SDL_RenderCopyExF(target_, tex, src, &at, box.rotation, &centre, static_cast<SDL_RendererFlip>(flip)),
        "SDL_RenderCopyExF");
}

// A picture drawn within a device pixel of its texture's size is drawn at that size: the
// rasterised size is rounded and SDL truncates the drawn one, and a stretch by one pixel costs
// a full stretch (and, in the window, a kept stretched copy of nearly every picture).
SDL_FRect Renderer::snapped(SDL_Texture* tex, const SDL_FRect& dst) const {
  float sx = 1, sy = 1;
  SDL_RenderGetScale(target_, &sx, &sy);
  int tw = 0, th = 0;
  if (sx <= 0 || sy <= 0 || SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0) return dst;
  const int w = static_cast<int>(dst.w * sx), h = static_cast<int>(dst.h * sy);
  if (std::abs(w - tw) > 1 || std::abs(h - th) > 1) return dst;
  SDL_FRect out = dst;
  if (w != tw) out.w = (static_cast<float>(tw) + 0.25f) / sx;  // truncated or rounded: tw
  if (h != th) out.h = (static_cast<float>(th) + 0.25f) / sy;
  return out;
}

bool Renderer::oneToOne(SDL_Texture* tex, const SDL_FRect& dst) const {
  float sx = 1, sy = 1;
  SDL_RenderGetScale(target_, &sx, &sy);
  int tw = 0, th = 0;
  if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0) return false;
  return static_cast<int>(dst.w * sx) == tw && static_cast<int>(dst.h * sy) == th;
}

// A sprite drawn at its texture's own size is sampled texel for pixel: filtering there only
// blurs a fractional position, and where WebGL runs on the CPU (a browser without a GPU)
// filtering the full-screen pictures costs a quarter of the frame. Stretched or turned, it is
// filtered. The software renderer copies 1:1 exactly whatever the mode: it is left as it is.
void Renderer::sampleSprite(SDL_Texture* tex, bool exact) {
  if (software_) return;
  if (!setTextureFilter(target_, tex, exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear))
    check(-1, "SDL_SetTextureScaleMode");
}

// The picture as SDL would stretch it for this frame, from the copy kept since the last draw
// when the size holds; it takes the source's tint and blending.
SDL_Texture* Renderer::stretchedOnce(SDL_Texture* tex, const SDL_FRect& dst) {
  float sx = 1, sy = 1;
  SDL_RenderGetScale(target_, &sx, &sy);
  // The software renderer's own sums for the drawn size.
  const int w = static_cast<int>(dst.w * sx), h = static_cast<int>(dst.h * sy);
  int tw = 0, th = 0;
  if (w <= 0 || h <= 0 || SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0 || (tw == w && th == h)) return tex;
  // A sprite texture given back may come back at the same address as another picture.
  if (sprites_.evictions() != spriteEvictions_) {
    stretched_.clear();
    spriteEvictions_ = sprites_.evictions();
  }
  SDL_Texture* kept = stretched_.at(tex, w, h, drawCount_);
  if (kept != tex) {
    SDL_SetTextureColorMod(kept, lastMod_.r, lastMod_.g, lastMod_.b);
    SDL_SetTextureAlphaMod(kept, lastMod_.a);
    SDL_SetTextureBlendMode(kept, lastBlend_);
  }
  return kept;
}

void Renderer::drawRadial(SDL_Texture* tex, const Box& box, float amount, SDL_Color tint) {
  // A sweep clockwise from 12 o'clock in picture space: the centre, the start on the top edge,
  // every corner passed, and the point the sweep has reached on the edge.
  auto edgePoint = [](float angle, float& u, float& v) {
    const float dx = std::sin(angle), dy = -std::cos(angle);
    const float t = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
    u = 0.5f + dx * t;
    v = 0.5f + dy * t;
  };
  static constexpr float kCorners[4][3] = {
      {0.25f * kPi, 1, 0}, {0.75f * kPi, 1, 1}, {1.25f * kPi, 0, 1}, {1.75f * kPi, 0, 0}};
  const float sweep = amount * 2 * kPi;
  float uv[7][2];
  int n = 0;
  uv[n][0] = 0.5f, uv[n][1] = 0.5f, ++n;
  uv[n][0] = 0.5f, uv[n][1] = 0, ++n;
  for (const auto& c : kCorners)
    if (c[0] < sweep) uv[n][0] = c[1], uv[n][1] = c[2], ++n;
  edgePoint(sweep, uv[n][0], uv[n][1]);
  ++n;

  SDL_Vertex v[7];
  for (int i = 0; i < n; ++i) v[i] = {box.at(uv[i][0], uv[i][1]), tint, {uv[i][0], uv[i][1]}};
  int idx[15];
  int ni = 0;
  for (int i = 1; i + 1 < n; ++i) idx[ni++] = 0, idx[ni++] = i, idx[ni++] = i + 1;
  if (tex) {
    modulate(tex, {255, 255, 255, 255});  // the tint is in the vertices
    sampleSprite(tex, false);
  }
  if (trace_) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Geometry;
    c.texture = tex;
    std::copy(v, v + n, c.vertices);
    c.vertexCount = n;
    std::copy(idx, idx + ni, c.indices);
    c.indexCount = ni;
    trace_->push_back(c);
  }
  check(SDL_RenderGeometry(target_, tex, v, n, idx, ni), "SDL_RenderGeometry");
}

namespace {
bool typing(const Text& t) { return !t.fullText.empty() && t.fullText.starts_with(t.text); }
}  // namespace

const std::string& labelText(const Text& t) { return typing(t) ? t.fullText : t.text; }

namespace {
bool lightColour(const Color& c) {
  // Above the luminance where white and black contrast equally with it.
  return c.luminance() > 0.179;
}
}  // namespace

LabelOutline labelOutline(const Text& t, const Presentation* shown) {
  if (!shown || !shown->highContrast) return {t.outline, t.outlineColor};
  constexpr float kContrastOutline = 3;
  const std::uint8_t around = lightColour(t.color) ? 0 : 255;
  return {std::max(t.outline, kContrastOutline), Color{around, around, around}};
}

text::TextStyle labelStyle(const Text& t, const UiLanguage* language, const Presentation* shown) {
  text::TextStyle s;
  if (typing(t)) s.reveal = utf16Length(t.text);
  s.size = t.fontSize;
  s.color = {t.color.r, t.color.g, t.color.b, 255};
  if (shown && shown->highContrast) {
    const std::uint8_t v = lightColour(t.color) ? 255 : 0;
    s.color = {v, v, v, 255};
  }
  s.halign = hAlign(t.alignment);
  s.valign = vAlign(t.alignment);
  s.wrap = t.wrap;
  s.bestFit = t.bestFit;
  s.minSize = t.minSize;
  // Text already large (titles, big numbers) keeps its size: it reads well and fills its place.
  constexpr float kLargeText = 60;
  if (shown && shown->textScale > 1 && t.fontSize < kLargeText) {
    if (!t.bestFit) {
      s.bestFit = true;
      s.minSize = t.fontSize;
    }
    s.size = t.fontSize * shown->textScale;
  }
  s.balance = t.balance;
  s.rich = t.rich;
  s.bold = t.bold;
  if (!t.language.empty()) s.language = t.language;
  else if (language) s.language = language->code;
  else s.language = "en";
  return s;
}

bool Renderer::textTextures(const Text& t, float w, float h, TextMemo*& memo) {
  text::TextStyle& s = scratchStyle_;
  s = labelStyle(t, language_, shown_);
  const LabelOutline outline = labelOutline(t, shown_);
  const std::string& laid = labelText(t);

  auto [it, fresh] = textMemos_.try_emplace(t.id());
  TextMemo& m = it->second;
  memo = &m;
  m.lastDraw = drawCount_;
  const std::uint64_t generation = text_.stats().cacheMisses;
  const bool same = !fresh && m.generation == generation && m.text == laid && sameStyle(m.style, s) && m.w == w &&
                    m.h == h && m.scale == pixelScale_ && m.outline == outline.width && m.outlineColor == outline.color;
  if (same) return m.texture != nullptr;

  m.text = laid;
  m.style = s;
  m.w = w, m.h = h, m.scale = pixelScale_;
  m.outline = outline.width;
  m.outlineColor = outline.color;
  m.outlineTexture = nullptr;
  text::TextStyle os;
  if (outline.width > 0) {
    os = s;
    os.color = {outline.color.r, outline.color.g, outline.color.b, 255};
    m.outlineTexture = text_.texture(target_, laid, os, w, h, pixelScale_);
  }
  m.texture = text_.texture(target_, laid, s, w, h, pixelScale_);
  // Making the label may have evicted its outline; ask again (a hit when it is still there).
  if (m.outlineTexture) m.outlineTexture = text_.texture(target_, laid, os, w, h, pixelScale_);
  m.generation = text_.stats().cacheMisses;
  return m.texture != nullptr;
}

void Renderer::drawText(const Text& t, const Object& o, const Button* button) {
  if (t.text.empty()) return;
  Color tint{255, 255, 255};
  float alpha = t.alpha * groupAlpha(o);
  buttonTint(button, o, tint, alpha);
  const WorldRect& r = o.worldRect;
  if (alpha <= 0 || r.w == 0 || r.h == 0 || r.scale.x == 0 || r.scale.y == 0) return;
  const float w = std::fabs(r.w / r.scale.x), h = std::fabs(r.h / r.scale.y);
  TextMemo* m = nullptr;
  if (!textTextures(t, w, h, m)) return;
  ++stats_.texts;
  const Box box = Box::of(r);
  const std::uint8_t a = alpha8(alpha);
  if (m->outlineTexture) {
    static constexpr float kRing[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1},
                                          {0.7071f, 0.7071f}, {-0.7071f, 0.7071f}, {0.7071f, -0.7071f}, {-0.7071f, -0.7071f}};
    modulate(m->outlineTexture, {tint.r, tint.g, tint.b, a});
    const float d = m->outline * std::fabs(r.scale.x);
    for (const auto& k : kRing) {
      Box shifted = box;
      shifted.x += k[0] * d, shifted.y += k[1] * d;
      shifted.pivotX += k[0] * d, shifted.pivotY += k[1] * d;
      copy(m->outlineTexture, nullptr, {shifted.x, shifted.y, shifted.w, shifted.h}, shifted);
    }
  }
  modulate(m->texture, {tint.r, tint.g, tint.b, a});
  copy(m->texture, nullptr, {box.x, box.y, box.w, box.h}, box);
}

void Renderer::check(int status, const char* what) {
  if (status == 0) return;
  const char* why = SDL_GetError();
  if (lastError_ == why) return;
  lastError_ = why;
  log_.error(std::string("renderer: ") + what + " failed: " + why);
}

void Renderer::pruneTextMemos() {
  std::erase_if(textMemos_, [this](const auto& kv) { return drawCount_ - kv.second.lastDraw >= kMemoPruneEvery; });
}

}  // namespace engine::backend
