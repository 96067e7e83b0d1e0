#include <SDL2/SDL.h>

#include "TextFixture.h"

using namespace engine::text;

namespace {

// A renderer that draws into a surface: textures without a window or video driver.
struct SoftwareRenderer {
  SoftwareRenderer() {
    target = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
  }
  ~SoftwareRenderer() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (target) SDL_FreeSurface(target);
  }
  SDL_Surface* target = nullptr;
  SDL_Renderer* renderer = nullptr;
};

}  // namespace

TEST_F(TextTest, AnUnchangedLabelIsServedFromTheCache) {
  SoftwareRenderer sw;
  ASSERT_NE(sw.renderer, nullptr) << SDL_GetError();
  const TextStyle s = style("vi", 40);
  SDL_Texture* first = text.texture(sw.renderer, "Xin chào", s, 400, 100);
  ASSERT_NE(first, nullptr);
  const TextEngine::Stats afterMiss = text.stats();
  EXPECT_EQ(afterMiss.cacheMisses, 1u);
  EXPECT_EQ(afterMiss.cacheHits, 0u);

  EXPECT_EQ(text.texture(sw.renderer, "Xin chào", s, 400, 100), first);
  const TextEngine::Stats afterHit = text.stats();
  EXPECT_EQ(afterHit.cacheHits, 1u);
  EXPECT_EQ(afterHit.layouts, afterMiss.layouts);  // a hit lays out and draws nothing
  EXPECT_EQ(afterHit.renders, afterMiss.renders);

  int w = 0, h = 0;
  SDL_QueryTexture(first, nullptr, nullptr, &w, &h);
  EXPECT_EQ(w, 400);
  EXPECT_EQ(h, 100);

  // Anything that changes the picture is a different entry.
  TextStyle red = s;
  red.color = {255, 0, 0, 255};
  text.texture(sw.renderer, "Xin chào!", s, 400, 100);
  text.texture(sw.renderer, "Xin chào", red, 400, 100);
  text.texture(sw.renderer, "Xin chào", s, 401, 100);
  text.texture(sw.renderer, "Xin chào", s, 400, 100, 2.0f);
  EXPECT_EQ(text.stats().cacheMisses, 5u);
  EXPECT_EQ(text.stats().cacheHits, 1u);
  text.clearCache();  // before the renderer goes
}

TEST_F(TextTest, TheCacheEvictsTheLeastRecentlyUsedBeyondItsBudget) {
  SoftwareRenderer sw;
  ASSERT_NE(sw.renderer, nullptr) << SDL_GetError();
  const TextStyle s = style();
  text.setCacheBudget(2 * 100 * 50 * 4);  // room for two 100x50 textures
  text.texture(sw.renderer, "a", s, 100, 50);
  text.texture(sw.renderer, "b", s, 100, 50);
  text.texture(sw.renderer, "a", s, 100, 50);  // a is now the most recent
  text.texture(sw.renderer, "c", s, 100, 50);  // evicts b
  const uint64_t misses = text.stats().cacheMisses;
  text.texture(sw.renderer, "a", s, 100, 50);
  text.texture(sw.renderer, "c", s, 100, 50);
  EXPECT_EQ(text.stats().cacheMisses, misses);
  text.texture(sw.renderer, "b", s, 100, 50);
  EXPECT_EQ(text.stats().cacheMisses, misses + 1);
  text.clearCache();
}
