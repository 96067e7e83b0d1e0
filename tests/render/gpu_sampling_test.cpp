// The draw pass on a GPU renderer (the offscreen video driver's GL renderers, through the
// machine's EGL; skipped where there is none): a sprite drawn at its texture's size is copied
// texel for pixel, even at a fractional position; stretched, it is filtered; one texture drawn
// both ways in a frame keeps each draw's own look, whatever SDL still has queued; a picture
// with a clear middle is drawn around it and looks as the software renderer draws it whole.
#include <SDL2/SDL.h>

#include <memory>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "RenderFixture.h"
#include "engine/backend/Renderer.h"
#include "engine/text/TextEngine.h"

using namespace engine;
using namespace render_test;

namespace {

// The system's GL driver keeps some of what it allocates for a context and its first draws, and
// is unloaded before the leak check can name it: the leak check looks away while a GL video
// subsystem is up (the renderer's own allocations are checked by the software renderer's tests).
void driverAllocationsUnchecked(bool unchecked) {
#if defined(__SANITIZE_ADDRESS__)
  if (unchecked)
    __lsan_disable();
  else
    __lsan_enable();
#else
  (void)unchecked;
#endif
}

class GpuRenderTest : public RenderTest {
 protected:
  void SetUp() override {
    driverAllocationsUnchecked(true);
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no offscreen video: " << SDL_GetError();
    window_ = SDL_CreateWindow("gpu test", 0, 0, static_cast<int>(rt.canvas.width), static_cast<int>(rt.canvas.height),
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!window_) GTEST_SKIP() << "no GL window: " << SDL_GetError();
  }
  void TearDown() override {
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    driverAllocationsUnchecked(false);
  }

  // The frame the draw pass makes on the named SDL renderer; empty when it cannot be made.
  std::vector<Uint32> frameOn(const char* driver, std::vector<backend::DrawCommand>* trace = nullptr, int draws = 2) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");  // as without a named driver: draws queue up until needed
    SDL_Renderer* sdl = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    std::vector<Uint32> pixels;
    if (!sdl) return pixels;
    SDL_RendererInfo info;
    SDL_GetRendererInfo(sdl, &info);
    if (std::string(info.name) == driver &&
        SDL_RenderSetLogicalSize(sdl, static_cast<int>(rt.canvas.width), static_cast<int>(rt.canvas.height)) == 0) {
      text::TextEngine text(rt.log);
      {
        backend::Renderer r(sdl, text, rt.log);
        r.setBackground({0, 0, 0});
        for (int i = 1; i < draws; ++i) r.draw(*rt.world, rt.canvas);  // every filter set, still pictures kept
        r.setTrace(trace);
        r.draw(*rt.world, rt.canvas);
        r.setTrace(nullptr);
        pixels.resize(static_cast<std::size_t>(rt.canvas.width * rt.canvas.height));
        if (SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                 static_cast<int>(rt.canvas.width) * 4) != 0)
          pixels.clear();
      }
    }
    SDL_DestroyRenderer(sdl);
    return pixels;
  }

  Rgba at(const std::vector<Uint32>& frame, int x, int y) const {
    const Uint32 v = frame[static_cast<std::size_t>(y) * static_cast<std::size_t>(rt.canvas.width) + x];
    return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255), 255};
  }

  // Pixels of row y from x0 to x1 that are none of red, green and black: blends of neighbours.
  int blended(const std::vector<Uint32>& frame, int y, int x0, int x1) const {
    int n = 0;
    for (int x = x0; x <= x1; ++x) {
      const Rgba p = at(frame, x, y);
      if (!near(p, 255, 0, 0) && !near(p, 0, 255, 0) && !near(p, 0, 0, 0)) ++n;
    }
    return n;
  }

  SDL_Window* window_ = nullptr;
};

TEST_F(GpuRenderTest, PicturesAtTheirSizeAreSharpAndStretchedOnesFiltered) {
  // The quad sprite (red | green over blue | yellow) three times, in tree order: at its size at
  // a fractional position, the same texture stretched half as big again, and at its size again.
  picture("quad", 100.4f, 200.3f, 100, 100);
  picture("quad", 350, 200, 100, 100)->rect.scale = {1.5f, 1.5f};
  picture("quad", 600.6f, 200.5f, 100, 100);
  int tried = 0;
  for (const char* driver : {"opengles2", "opengl"}) {
    const std::vector<Uint32> frame = frameOn(driver);
    if (frame.empty()) continue;
    ++tried;
    EXPECT_EQ(blended(frame, 220, 96, 205), 0) << driver << ": the first picture at its size is not texel for pixel";
    EXPECT_GT(blended(frame, 220, 320, 480), 0) << driver << ": the stretched picture is not filtered";
    EXPECT_EQ(blended(frame, 220, 596, 705), 0) << driver << ": the last picture at its size is not texel for pixel";
    EXPECT_TRUE(near(at(frame, 130, 230), 255, 0, 0)) << driver << ": " << show(at(frame, 130, 230));
    EXPECT_TRUE(near(at(frame, 670, 280), 255, 255, 0)) << driver << ": " << show(at(frame, 670, 280));
    EXPECT_TRUE(near(at(frame, 330, 230), 255, 0, 0)) << driver << ": " << show(at(frame, 330, 230));
  }
  if (tried == 0) GTEST_SKIP() << "no GL renderer on the offscreen driver here";
}

TEST_F(GpuRenderTest, APictureWithAClearMiddleIsDrawnAroundItAsTheSoftwareRendererDrawsIt) {
  picture("quad", 100, 300, 600, 600);
  picture("frame", 100, 300, 600, 600);  // a translucent border 100 px wide round a clear middle
  SDL_Surface* software = draw();
  int tried = 0;
  for (const char* driver : {"opengles2", "opengl"}) {
    std::vector<backend::DrawCommand> calls;
    const std::vector<Uint32> frame = frameOn(driver, &calls);
    if (frame.empty()) continue;
    ++tried;
    double framePixels = 0;
    for (const backend::DrawCommand& c : calls)
      if (c.hasSrc) framePixels += static_cast<double>(c.dst.w) * c.dst.h;
    EXPECT_NEAR(framePixels, 600.0 * 600 - 400.0 * 400, 2000) << driver << ": the frame is not drawn round its middle";
    int differing = 0;
    for (int y = 250; y < 950; ++y)
      for (int x = 50; x < 750; ++x) {
        const Rgba a = at(frame, x, y), b = pixel(software, x, y);
        if (!near(a, b.r, b.g, b.b)) ++differing;
      }
    EXPECT_EQ(differing, 0) << driver;
  }
  if (tried == 0) GTEST_SKIP() << "no GL renderer on the offscreen driver here";
}

// A zoomed camera holding still: its pictures are drawn from stretched copies made once, the
// clear middle left out of them too, and look as stretching them afresh does.
TEST_F(GpuRenderTest, AStillZoomedPictureDrawsFromItsKeptStretchAsIfStretchedAfresh) {
  for (Object* o : {picture("quad", 100, 300, 600, 600), picture("frame", 100, 300, 600, 600)})
    o->rect.scale = {1.1f, 1.13f};
  int tried = 0;
  for (const char* driver : {"opengles2", "opengl"}) {
    std::vector<backend::DrawCommand> calls;
    const std::vector<Uint32> afresh = frameOn(driver, nullptr, 1);
    const std::vector<Uint32> kept = frameOn(driver, &calls, 3);
    if (afresh.empty() || kept.empty()) continue;
    ++tried;
    int bands = 0;
    for (const backend::DrawCommand& c : calls) bands += c.hasSrc;
    EXPECT_EQ(bands, 4) << driver << ": the kept stretch of the frame is not drawn round its middle";
    int far = 0;
    for (int y = 200; y < 1000; ++y)
      for (int x = 40; x < 760; ++x) {
        const Rgba a = at(afresh, x, y), b = at(kept, x, y);
        if (!near(a, b.r, b.g, b.b, 4)) ++far;
      }
    EXPECT_EQ(far, 0) << driver;
  }
  if (tried == 0) GTEST_SKIP() << "no GL renderer on the offscreen driver here";
}

}  // namespace
