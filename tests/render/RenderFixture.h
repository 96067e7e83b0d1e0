#pragma once
// A runtime on the test sprites (or the game's data) drawn by the offscreen renderer on black,
// and helpers to place pictures and read back pixels.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/Runtime.h"
#include "engine/backend/headless/OffscreenRenderer.h"
#include "engine/register_engine_types.h"
#include "engine/ui/Image.h"

namespace render_test {

struct Rgba {
  int r, g, b, a;
};

inline Rgba pixel(SDL_Surface* s, int x, int y) {
  const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
  const Uint32 v = reinterpret_cast<const Uint32*>(row)[x];
  Uint8 r, g, b, a;
  SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
  return {r, g, b, a};
}

inline bool near(Rgba p, int r, int g, int b, int tolerance = 3) {
  return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

inline std::string show(Rgba p) {
  return std::string("(").append(std::to_string(p.r)).append(",").append(std::to_string(p.g)).append(",").append(std::to_string(p.b)).append(")");
}

class RenderTest : public ::testing::Test {
 protected:
  explicit RenderTest(const std::string& dataDir = SIR_TEST_DIR "/render/data") : rt(dataDir) {
    engine::register_engine_types(rt.registry);
    rt.log.addSink(&logged);
    off = std::make_unique<engine::backend::OffscreenRenderer>(rt);
    off->renderer().setBackground({0, 0, 0});
  }
  ~RenderTest() override {
    off.reset();
    rt.world.reset();
    rt.log.removeSink(&logged);
  }

  // A picture whose rect is the canvas box (x, y, w, h), pivot at its centre.
  engine::Object* picture(const std::string& sprite, float x, float y, float w, float h,
                          engine::Object* parent = nullptr) {
    engine::Object* o = rt.world->createObject("Picture", parent);
    o->rect.anchorMin = o->rect.anchorMax = {0, 0};
    o->rect.offset = {x + w / 2, y + h / 2};
    o->rect.size = {w, h};
    auto* img = o->add<engine::Image>();
    if (!sprite.empty()) img->sprite.asset = rt.assets.sprite(sprite);
    return o;
  }
  SDL_Surface* draw() {
    off->drawFrame();
    return off->surface();
  }

  engine::RingLogSink logged;
  engine::Runtime rt;
  std::unique_ptr<engine::backend::OffscreenRenderer> off;
};

}  // namespace render_test
