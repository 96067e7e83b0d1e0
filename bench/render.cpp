// Drawn frames at 1080x1920 with SDL's software renderer into an offscreen surface, as headless
// screenshots draw (the window's software renderer does the same work):
// - Level 8's home view and answers view, a game frame each (World::frame, then the draw pass),
//   beside a plain SDL program's frame of 40 blended quads and 10 texts (RawSdlQuadsAndTexts);
// - the gallery scene through the draw pass beside a plain SDL loop replaying the very same
//   calls with the same textures: the difference is what the pass itself costs.
//   cmake --build --preset release --target bench_render && ./build/bench_render
#include <benchmark/benchmark.h>

#include <SDL2/SDL_ttf.h>

#include <memory>
#include <vector>

#include "engine/Runtime.h"
#include "engine/backend/headless/OffscreenRenderer.h"
#include "engine/register_engine_types.h"
#include "support/HeadlessGame.h"
#include "support/LevelPhase.h"

namespace {

using engine::backend::DrawCommand;

// Canvas pixels covered by the draw calls of one frame, in millions (three screens' worth is
// about 6.2).
double coveredMegapixels(const std::vector<DrawCommand>& calls) {
  double px = 0;
  for (const DrawCommand& c : calls) px += static_cast<double>(c.dst.w) * c.dst.h;
  return px / 1e6;
}

void replay(SDL_Renderer* r, engine::Color bg, const std::vector<DrawCommand>& calls) {
  SDL_SetRenderDrawColor(r, bg.r, bg.g, bg.b, 255);
  SDL_RenderClear(r);
  for (const DrawCommand& c : calls) {
    if (c.texture) {
      SDL_SetTextureColorMod(c.texture, c.mod.r, c.mod.g, c.mod.b);
      SDL_SetTextureAlphaMod(c.texture, c.mod.a);
      SDL_SetTextureBlendMode(c.texture, c.blend);
    }
    if (c.kind == DrawCommand::Kind::Fill) {
      SDL_SetRenderDrawBlendMode(r, c.blend);
      SDL_SetRenderDrawColor(r, c.mod.r, c.mod.g, c.mod.b, c.mod.a);
      SDL_RenderFillRectF(r, &c.dst);
    } else if (c.kind == DrawCommand::Kind::Geometry)
      SDL_RenderGeometry(r, c.texture, c.vertices, c.vertexCount, c.indices, c.indexCount);
    else if (c.angle == 0 && c.flip == SDL_FLIP_NONE)
      SDL_RenderCopyF(r, c.texture, c.hasSrc ? &c.src : nullptr, &c.dst);
    else
      SDL_RenderCopyExF(r, c.texture, c.hasSrc ? &c.src : nullptr, &c.dst, c.angle, &c.centre, c.flip);
  }
  SDL_RenderFlush(r);
}

// --- level 8 ----------------------------------------------------------------------------

// Level 8 frames: 0 the home view (the camera zoomed on the pair), 1 the answers view.
void LevelFrameDrawn(benchmark::State& state) {
  const bench::RunFiles files(bench::kTmpfs);
  bench::HeadlessGame g(files, "Level8", 8);
  std::string why;
  const bool answers = state.range(0) == 1;
  if (!g.start() || !bench::reach(g, answers ? bench::Phase::Answers : bench::Phase::Home, why))
    return state.SkipWithError((g.ok() ? why : g.error()).c_str());
  engine::backend::OffscreenRenderer off(g.app().runtime());
  if (!off.ok()) return state.SkipWithError(off.error().c_str());
  for (int i = 0; i < 30; ++i) {  // every sprite of the view rasterised and every label laid out
    g.w().frame();
    off.drawFrame();
  }
  for (auto _ : state) {
    g.w().frame();
    off.drawFrame();
  }
  std::vector<DrawCommand> calls;
  off.renderer().setTrace(&calls);
  g.w().frame();
  off.drawFrame();
  off.renderer().setTrace(nullptr);
  const char* goal = answers ? "Canvas/GameUIC/1" : "Canvas/HomeUI/Play";
  engine::Object* shown = g.w().find(goal);
  if (g.w().sceneName() != "Level8" || !shown || !shown->activeInTree())
    return state.SkipWithError((std::string("the view left its state: ") + goal + " is not on screen").c_str());
  state.counters["calls"] = static_cast<double>(calls.size());
  state.counters["images"] = off.renderer().stats().images;
  state.counters["texts"] = off.renderer().stats().texts;
  state.counters["Mpx"] = coveredMegapixels(calls);
  state.SetLabel(answers ? "answers view" : "home view");
}
BENCHMARK(LevelFrameDrawn)->ArgName("answers")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The plain SDL program: a 1080x1920 software frame of 40 quads and 10 text lines, each drawn
// at 1:1 and blended, from textures in the target's own pixel format. The 40 quads of 270x192
// tile the screen once: every pixel of the screen blended once, and the texts over it.
struct PlainScreen {
  static constexpr int kW = 1080, kH = 1920, kQuadW = 270, kQuadH = 192, kQuads = 40, kTexts = 10;
  PlainScreen() {
    SDL_Init(0);
    TTF_Init();
    surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!r) return;
    SDL_Surface* px = SDL_CreateRGBSurfaceWithFormat(0, kQuadW, kQuadH, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < kQuadH; ++y)
      for (int x = 0; x < kQuadW; ++x)  // a soft-edged picture: every pixel blends
        static_cast<Uint32*>(px->pixels)[y * px->pitch / 4 + x] = SDL_MapRGBA(px->format, x % 256, y % 256, 128, 128 + (x + y) % 128);
    quad = SDL_CreateTextureFromSurface(r, px);
    SDL_FreeSurface(px);
    SDL_SetTextureBlendMode(quad, SDL_BLENDMODE_BLEND);
    font = TTF_OpenFont("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 48);
    for (int i = 0; font && i < kTexts; ++i) {
      SDL_Surface* s = TTF_RenderUTF8_Blended(font, "Do you remember the day we met?", SDL_Color{40, 40, 60, 255});
      SDL_Surface* argb = s ? SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
      if (argb) texts.push_back(SDL_CreateTextureFromSurface(r, argb));
      SDL_FreeSurface(argb);
      SDL_FreeSurface(s);
    }
  }
  ~PlainScreen() {
    for (SDL_Texture* t : texts) SDL_DestroyTexture(t);
    if (quad) SDL_DestroyTexture(quad);
    if (font) TTF_CloseFont(font);
    if (r) SDL_DestroyRenderer(r);
    if (surface) SDL_FreeSurface(surface);
    TTF_Quit();
  }
  bool ok() const { return quad && texts.size() == kTexts; }
  void frame() {
    SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
    SDL_RenderClear(r);
    for (int i = 0; i < kQuads; ++i) {
      const SDL_Rect dst{(i % 4) * kQuadW, (i / 4) * kQuadH, kQuadW, kQuadH};
      SDL_RenderCopy(r, quad, nullptr, &dst);
    }
    for (int i = 0; i < kTexts; ++i) {
      int w = 0, h = 0;
      SDL_QueryTexture(texts[i], nullptr, nullptr, &w, &h);
      const SDL_Rect dst{80, 200 + i * 150, w, h};
      SDL_RenderCopy(r, texts[i], nullptr, &dst);
    }
    SDL_RenderFlush(r);
  }
  SDL_Surface* surface = nullptr;
  SDL_Renderer* r = nullptr;
  SDL_Texture* quad = nullptr;
  TTF_Font* font = nullptr;
  std::vector<SDL_Texture*> texts;
};

void RawSdlQuadsAndTexts(benchmark::State& state) {
  PlainScreen s;
  if (!s.ok()) return state.SkipWithError("the plain screen could not be made (SDL, or the Noto Sans font)");
  for (auto _ : state) s.frame();
  state.counters["calls"] = PlainScreen::kQuads + PlainScreen::kTexts;
}
BENCHMARK(RawSdlQuadsAndTexts)->Unit(benchmark::kMillisecond);

// --- the gallery: the draw pass against its own calls ---------------------------------------

struct Gallery {
  Gallery() {
    engine::register_engine_types(rt.registry);
    std::string error;
    ok = rt.scenes.loadBuild("gallery", error) && rt.world->loadSceneNow("Gallery");
    off = std::make_unique<engine::backend::OffscreenRenderer>(rt);
    ok = ok && off->ok();
    for (int i = 0; ok && i < 90; ++i) {
      rt.world->frame();
      off->drawFrame();
    }
    ok = ok && off->renderer().stats().images > 0;
  }
  engine::Runtime rt{SIR_DEFAULT_DATA_DIR};
  std::unique_ptr<engine::backend::OffscreenRenderer> off;
  bool ok = false;
};

Gallery& gallery() {
  static Gallery g;
  return g;
}

void BM_GalleryFrame(benchmark::State& state) {
  Gallery& g = gallery();
  if (!g.ok) return state.SkipWithError("the gallery does not load or draws nothing");
  for (auto _ : state) g.off->drawFrame();
  state.counters["images"] = g.off->renderer().stats().images;
  state.counters["texts"] = g.off->renderer().stats().texts;
}
BENCHMARK(BM_GalleryFrame)->Unit(benchmark::kMillisecond);

void BM_RawSdlSameTextures(benchmark::State& state) {
  Gallery& g = gallery();
  if (!g.ok) return state.SkipWithError("the gallery does not load or draws nothing");
  std::vector<DrawCommand> calls;
  g.off->renderer().setTrace(&calls);
  g.off->drawFrame();
  g.off->renderer().setTrace(nullptr);
  SDL_Renderer* r = g.off->renderer().target();
  const engine::Color bg = g.off->renderer().background();
  for (auto _ : state) replay(r, bg, calls);
  state.counters["calls"] = static_cast<double>(calls.size());
}
BENCHMARK(BM_RawSdlSameTextures)->Unit(benchmark::kMillisecond);

}  // namespace
