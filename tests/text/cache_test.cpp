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

// A label typed letter by letter keeps one texture, the prefix on screen: each new prefix lets
// the one before go (it is never drawn again), a prefix drawn again is a hit, and another label
// being typed at the same time keeps its own.
TEST_F(TextTest, ALabelBeingTypedKeepsOnlyThePrefixOnScreen) {
  SoftwareRenderer sw;
  ASSERT_NE(sw.renderer, nullptr) << SDL_GetError();
  const std::string question = "Where did we first meet?";
  const std::string other = "Somewhere warm";
  TextStyle s = style("en", 30);
  s.reveal = 1;
  text.texture(sw.renderer, question, s, 200, 100);
  const size_t oneLabel = text.cacheBytes();
  ASSERT_GT(oneLabel, 0u);
  for (int typed = 2; typed <= static_cast<int>(question.size()); ++typed) {
    s.reveal = typed;
    text.texture(sw.renderer, question, s, 200, 100);
    TextStyle o = s;
    o.reveal = std::min(typed, static_cast<int>(other.size()));
    text.texture(sw.renderer, other, o, 200, 100);
  }
  EXPECT_EQ(text.cacheBytes(), 2 * oneLabel) << "earlier prefixes are still cached";
  const uint64_t misses = text.stats().cacheMisses;
  EXPECT_NE(text.texture(sw.renderer, question, s, 200, 100), nullptr);
  EXPECT_EQ(text.stats().cacheMisses, misses) << "the prefix on screen is drawn from the cache";
  // The whole text, untyped, is another picture and stays beside it.
  text.texture(sw.renderer, question, style("en", 30), 200, 100);
  EXPECT_EQ(text.cacheBytes(), 3 * oneLabel);
  text.clearCache();
}
