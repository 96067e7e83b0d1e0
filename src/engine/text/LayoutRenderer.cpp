/*
 * Paints a finished layout into a new transparent ARGB surface. Layout units are scaled to pixels,
 * then each run is drawn by SDL_ttf on a surface of its own and blended into the target at its
 * baseline. A run that cannot be drawn is skipped and the rest still appear.
 */
#include "engine/text/LayoutRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/text/TextLayouter.h"

namespace engine::text {

namespace {

constexpr int kLargestSurfaceSide = 8192;

uint32_t blendPixel(uint32_t dst, uint32_t src, uint32_t alpha) {
  // Adding 127 rounds to nearest: coverage 255 at alpha 128 gives 32767 / 255 = 128.
  const uint32_t sa = ((src >> 24) * alpha + 127) / 255;
  if (sa == 0) return dst;
  const uint32_t da = dst >> 24;
  if (da == 0 || sa == 255) return (sa << 24) | (src & 0xFFFFFFu);
  // Straight-alpha "over": the colour is weighted by each side's share of the result's alpha.
  const uint32_t dw = da * (255 - sa) / 255;
  // At least 1 here, since `sa` is not 0, so the divisions below are sound. With sa 128 over an
  // opaque pixel, dw is 127 and outA 255; a channel of 255 over 0 becomes 128.
  const uint32_t outA = sa + dw;
  auto channel = [&](int shift) {
    const uint32_t s = (src >> shift) & 0xFF;
    const uint32_t d = (dst >> shift) & 0xFF;
    return ((s * sa + d * dw + outA / 2) / outA) << shift;
  };
  return (outA << 24) | channel(16) | channel(8) | channel(0);
}

// Both surfaces are ARGB8888; `alpha` scales the source's coverage.
void blendOver(SDL_Surface* dst, SDL_Surface* src, int dx, int dy, uint8_t alpha) {
  // Clipped to the target on all four sides, so ink reaching past the box is cut and `x - dx`
  // stays inside the source row.
  const int x0 = std::max(0, dx);
  const int y0 = std::max(0, dy);
  const int x1 = std::min(dst->w, dx + src->w);
  const int y1 = std::min(dst->h, dy + src->h);
  if (x0 >= x1 || y0 >= y1) return;
  SDL_LockSurface(dst);
  SDL_LockSurface(src);
  for (int y = y0; y < y1; ++y) {
    // The pitch counts bytes and may include padding, so rows are stepped as bytes before the cast
    // to pixels.
    auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + y * dst->pitch);
    const auto* in = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) +
                                                       (y - dy) * src->pitch);
    for (int x = x0; x < x1; ++x) out[x] = blendPixel(out[x], in[x - dx], alpha);
  }
  SDL_UnlockSurface(src);
  SDL_UnlockSurface(dst);
}

// Rounded up so a partly covered last pixel is kept: 100.2 at scale 1.5 is 150.3 and gives 151. An
// empty side still gets 1 pixel.
int surfaceSide(float logical, float pixelScale) {
  const float px = std::ceil(std::max(0.0f, logical) * pixelScale);
  return std::clamp(static_cast<int>(px), 1, kLargestSurfaceSide);
}

}  // namespace

SDL_Surface* LayoutRenderer::render(const Layout& layout, float boxW, float boxH, float pixelScale) {
  // Written as a negation so that NaN falls back to 1 as well.
  if (!(pixelScale > 0)) pixelScale = 1;
  // An unbounded side takes the text's own extent.
  const float w = boxW > 0 ? boxW : layout.width;
  const float h = boxH > 0 ? boxH : layout.height;
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, surfaceSide(w, pixelScale), surfaceSide(h, pixelScale),
                                                       32, SDL_PIXELFORMAT_ARGB8888);
  if (!target) return nullptr;  // SDL hands it out cleared: transparent
  for (const Line& line : layout.lines) {
    const float baseline = lineBaseline(line);
    for (const Run& run : line.runs) drawRun(target, run, baseline, pixelScale);
  }
  return target;
}

void LayoutRenderer::drawRun(SDL_Surface* target, const Run& run, float baseline, float pixelScale) {
  if (run.text.empty() || run.color.a == 0) return;
  const int px = std::max(1, static_cast<int>(std::lround(run.size * pixelScale)));
  // The font is valid at this size only until the next font() call, so the run is measured and
  // drawn before another is asked for.
  TTF_Font* font = fonts_.font(run.font, px, run.bold, run.italic);
  if (!font) return;
  // Runs share cached fonts, so direction and script are set each time; otherwise an earlier run's
  // settings would carry over.
  TTF_SetFontDirection(font, run.rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  TTF_SetFontScriptName(font, run.script.c_str());
  // Drawn opaque because blendOver() applies the run's alpha; using it here too would fade the
  // text twice.
  const SDL_Color opaque{run.color.r, run.color.g, run.color.b, 255};
  SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, run.text.c_str(), opaque);
  if (!glyphs) return;  // nothing visible (only spaces) or a shaping failure
  if (glyphs->format->format != SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(glyphs);
    if (!converted) return;
    glyphs = converted;
  }
  // SDL_ttf puts the baseline `ascent` pixels below the top of the surface it returns.
  const int x = static_cast<int>(std::lround(run.x * pixelScale));
  // Baseline 20 at scale 1.5 is pixel 30; with an ascent of 24 the surface's top goes to 6.
  const int y = static_cast<int>(std::lround(baseline * pixelScale)) - TTF_FontAscent(font);
  blendOver(target, glyphs, x, y, run.color.a);
  SDL_FreeSurface(glyphs);
}

}  // namespace engine::text
