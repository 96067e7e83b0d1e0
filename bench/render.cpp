// One 1080x1920 frame of the gallery scene through the draw pass (layout, tree walk, texture
// lookups, the SDL calls) against a plain SDL loop replaying the very same calls with the same
// textures: the difference is what the pass itself costs. Both draw with SDL's software
// renderer into an offscreen surface, as headless runs and screenshots do.
//   cmake --build --preset release --target bench_render && ./build/bench_render
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/Runtime.h"
#include "engine/backend/headless/OffscreenRenderer.h"
#include "engine/register_engine_types.h"

namespace {

using engine::backend::DrawCommand;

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
  if (!g.ok) return state.SkipWithError("the gallery does not load");
  for (auto _ : state) g.off->drawFrame();
  state.counters["images"] = g.off->renderer().stats().images;
  state.counters["texts"] = g.off->renderer().stats().texts;
}
BENCHMARK(BM_GalleryFrame)->Unit(benchmark::kMillisecond);

void BM_RawSdlSameTextures(benchmark::State& state) {
  Gallery& g = gallery();
  if (!g.ok) return state.SkipWithError("the gallery does not load");
  std::vector<DrawCommand> calls;
  g.off->renderer().setTrace(&calls);
  g.off->drawFrame();
  g.off->renderer().setTrace(nullptr);
  SDL_Renderer* r = g.off->renderer().target();
  const engine::Color bg = g.off->renderer().background();
  for (auto _ : state) {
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
  state.counters["calls"] = static_cast<double>(calls.size());
}
BENCHMARK(BM_RawSdlSameTextures)->Unit(benchmark::kMillisecond);

}  // namespace
