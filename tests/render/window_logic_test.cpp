// What the desktop window does that needs no display: the letterbox sums (checked against the
// viewport SDL itself picks), the finger on buttons, and the remembered window placement.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "../engine/Unblocked.h"
#include "../support/ScopedEnv.h"
#include "engine/Runtime.h"
#include "engine/backend/Letterbox.h"
#include "engine/backend/sdl/WindowPlacement.h"
#include "engine/register_engine_types.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerInput.h"

using namespace engine;
using namespace engine::backend;

namespace {

TEST(Letterbox, MatchesTheViewportSdlDrawsInto) {
  struct Case {
    int w, h;
    Letterbox want;
  };
  const Case cases[] = {
      {540, 960, {0, 0, 540, 960, 0.5f}},      // the same shape: no bars
      {1000, 1000, {219, 0, 562, 1000, 0}},    // square: bars left and right
      {1920, 1080, {656, 0, 607, 1080, 0}},    // landscape
      {600, 1400, {0, 167, 600, 1066, 0}},     // taller than the canvas: bars above and below
      {541, 960, {0, 0, 540, 960, 0}},         // one pixel off: SDL floors and centres
  };
  for (const Case& c : cases) {
    const Letterbox got = letterbox(c.w, c.h, 1080, 1920);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr) << SDL_GetError();
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    ASSERT_NE(r, nullptr) << SDL_GetError();
    ASSERT_EQ(SDL_RenderSetLogicalSize(r, 1080, 1920), 0) << SDL_GetError();
    SDL_Rect vp;
    SDL_RenderGetViewport(r, &vp);
    float sx, sy;
    SDL_RenderGetScale(r, &sx, &sy);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);
    const std::string at = std::to_string(c.w) + "x" + std::to_string(c.h);
    // SDL reports the viewport in canvas units once scaled.
    EXPECT_NEAR(got.scale, sx, 1e-5) << at;
    EXPECT_NEAR(got.x, vp.x * sx, 1) << at;
    EXPECT_NEAR(got.y, vp.y * sy, 1) << at;
    EXPECT_EQ(got.x, c.want.x) << at;
    EXPECT_EQ(got.y, c.want.y) << at;
    EXPECT_EQ(got.w, c.want.w) << at;
    EXPECT_EQ(got.h, c.want.h) << at;
  }
  float cx, cy;
  const Letterbox square = letterbox(1000, 1000, 1080, 1920);
  EXPECT_TRUE(outputToCanvas(square, 500, 500, cx, cy));
  EXPECT_NEAR(cx, 540, 1);
  EXPECT_NEAR(cy, 960, 1);
  EXPECT_FALSE(outputToCanvas(square, 100, 500, cx, cy));  // on a bar
}

class PointerTest : public ::testing::Test {
 protected:
  void SetUp() override { register_engine_types(rt.registry); }
  Object* button(const std::string& name, float x, float y) {
    Object* o = rt.world->createObject(name);
    o->rect.anchorMin = o->rect.anchorMax = {0, 0};
    o->rect.offset = {x, y};
    o->rect.size = {200, 100};
    o->add<Image>();
    o->add<Button>();
    return o;
  }
  Runtime rt{SIR_DEFAULT_DATA_DIR};
  PointerInput finger;
};

TEST_F(PointerTest, ReleaseOverThePressedButtonTapsIt) {
  Object* play = button("Play", 300, 300);
  Object* quit = button("Quit", 300, 600);
  finger.down(*rt.world, rt.canvas, 300, 300);
  EXPECT_TRUE(play->get<Button>()->pressed);
  finger.move(*rt.world, rt.canvas, 300, 600);  // slid off: no longer shown pressed
  EXPECT_FALSE(play->get<Button>()->pressed);
  EXPECT_FALSE(quit->get<Button>()->pressed);
  finger.move(*rt.world, rt.canvas, 310, 310);
  EXPECT_TRUE(play->get<Button>()->pressed);
  EXPECT_TRUE(finger.up(*rt.world, rt.canvas, 310, 310));
  EXPECT_FALSE(play->get<Button>()->pressed);
  EXPECT_EQ(rt.world->selected(), nullptr);  // the tap waits for the frame's input phase
  rt.world->frame();
  EXPECT_EQ(rt.world->selected(), play);

  // Pressed on one, released on the other: nothing.
  finger.down(*rt.world, rt.canvas, 300, 600);
  EXPECT_FALSE(finger.up(*rt.world, rt.canvas, 300, 300));
  rt.world->frame();
  EXPECT_EQ(rt.world->selected(), play);
}

TEST_F(PointerTest, ButtonsThatTakeNoTapsNeitherPressNorTap) {
  Object* off = button("Off", 300, 300);
  off->get<Button>()->interactable = false;
  Object* panel = rt.world->createObject("Panel");
  panel->add<CanvasGroup>()->interactable = false;
  Object* inPanel = button("InPanel", 300, 600);
  inPanel->setParent(panel);
  inPanel->rect.anchorMin = inPanel->rect.anchorMax = {0, 0};
  panel->rect.anchorMin = {0, 0};
  panel->rect.anchorMax = {1, 1};
  panel->rect.size = {0, 0};
  for (Object* o : {off, inPanel}) {
    const Vec2 p = canvasPosition(*o, rt.canvas);
    EXPECT_FALSE(PointerInput::overTappable(*rt.world, rt.canvas, p.x, p.y)) << o->name();
    finger.down(*rt.world, rt.canvas, p.x, p.y);
    EXPECT_FALSE(o->get<Button>()->pressed) << o->name();
    EXPECT_FALSE(finger.up(*rt.world, rt.canvas, p.x, p.y)) << o->name();
  }
  Object* on = button("On", 800, 1500);
  EXPECT_TRUE(PointerInput::overTappable(*rt.world, rt.canvas, 800, 1500));
  EXPECT_FALSE(PointerInput::overTappable(*rt.world, rt.canvas, 800, 1700));
  (void)on;
}

TEST_F(PointerTest, APressLastsNoLongerThanItsWorld) {
  button("Play", 300, 300);
  finger.down(*rt.world, rt.canvas, 300, 300);
  finger.forget();
  rt.resetWorld();
  EXPECT_FALSE(finger.up(*rt.world, rt.canvas, 300, 300));
}

TEST(WindowPlacement, RoundTripsAndIgnoresADamagedFile) {
  Log log;
  RingLogSink lines;
  log.addSink(&lines);
  const auto dir = std::filesystem::temp_directory_path() / "sir_window_test";
  std::filesystem::remove_all(dir);
  const std::string path = (dir / "sayitright" / "window.json").string();
  EXPECT_FALSE(loadWindowPlacement(path, log).valid());  // first run: nothing, quietly
  EXPECT_TRUE(lines.lines().empty());
  ASSERT_TRUE(saveWindowPlacement(path, {40, 60, 540, 960}, log));
  // The owner's only, as the game's other files.
  EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0600));
  EXPECT_EQ(std::filesystem::status(dir / "sayitright").permissions(), std::filesystem::perms(0700));
  const WindowPlacement p = loadWindowPlacement(path, log);
  EXPECT_EQ(p.x, 40);
  EXPECT_EQ(p.y, 60);
  EXPECT_EQ(p.w, 540);
  EXPECT_EQ(p.h, 960);
  for (const char* bad : {"{\"x\": 1", "{\"x\":0,\"y\":0,\"width\":-5,\"height\":10}", "[]"}) {
    std::ofstream(path, std::ios::trunc) << bad;
    EXPECT_FALSE(loadWindowPlacement(path, log).valid()) << bad;
    EXPECT_TRUE(lines.contains(path)) << bad;
    lines.clear();
  }
  // A directory or a FIFO in the file's place: ignored with its name, never a wait for a writer.
  std::filesystem::remove(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  EXPECT_FALSE(testsupport::unblocked([&] { return loadWindowPlacement(path, log); }, {path}).valid());
  EXPECT_TRUE(lines.contains("window placement: ignored, " + path + ": a named pipe (FIFO) where a file should be"));
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  EXPECT_FALSE(loadWindowPlacement(path, log).valid());
  EXPECT_TRUE(lines.contains("window placement: ignored, " + path + ": a directory where a file should be"));
  log.removeSink(&lines);
  std::filesystem::remove_all(dir);
}

TEST(WindowPlacement, FollowsTheConfigFolder) {
  const auto cfg = std::filesystem::temp_directory_path() / "sir_window_cfg";
  ScopedEnv config("XDG_CONFIG_HOME", cfg.string());
  EXPECT_EQ(defaultWindowPlacementPath(), (cfg / "sayitright" / "window.json").string());
  EXPECT_EQ(std::filesystem::status(cfg / "sayitright").permissions(), std::filesystem::perms(0700));
  std::filesystem::remove_all(cfg);
}

// The first window's size: 960 points tall at the display's scale, kept under 92% of the usable
// height, exactly 9:16; the scale from GDK_SCALE, else the display's dpi.
TEST(WindowPlacement, TheFirstWindowFollowsTheDisplaysHeightAndScale) {
  struct Case {
    const char* gdkScale;
    float dpi;
    int usableHeight;
    WindowSize first, least;
  } cases[] = {
      {nullptr, 0, 1080, {540, 960}, {270, 480}},     // a 1080p laptop, as before
      {"2", 192, 2160, {1080, 1920}, {540, 960}},      // 4K at twice the density
      {nullptr, 192, 2160, {1080, 1920}, {540, 960}},  // the same from the dpi alone
      {nullptr, 144, 2160, {810, 1440}, {405, 720}},   // 1.5
      {nullptr, 120, 1440, {540, 960}, {270, 480}},    // 1.25 rounds down to 1: no blurred half steps
      {"2", 0, 1080, {558, 992}, {540, 960}},          // scaled, but the screen is what it is
      {"1.5", 0, 2160, {810, 1440}, {405, 720}},
      {"zoom", 0, 1080, {540, 960}, {270, 480}},       // not a number: ignored
      {"0", 192, 2160, {1080, 1920}, {540, 960}},      // out of range: the dpi decides
      {nullptr, 0, 600, {306, 544}, {270, 480}},       // a small screen
      {nullptr, 0, 400, {207, 368}, {207, 368}},       // smaller than the least size: the first one
      {nullptr, 0, 0, {540, 960}, {270, 480}},         // the usable area unknown
  };
  for (const Case& c : cases) {
    const double scale = displayScale(c.gdkScale, c.dpi);
    const WindowSize first = firstWindowSize(c.usableHeight, scale);
    const WindowSize least = minimumWindowSize(scale, first);
    const std::string at = std::string(c.gdkScale ? c.gdkScale : "-") + " " + std::to_string(c.dpi) + " " +
                           std::to_string(c.usableHeight);
    EXPECT_EQ(first.w, c.first.w) << at;
    EXPECT_EQ(first.h, c.first.h) << at;
    EXPECT_EQ(first.w * 16, first.h * 9) << at;
    EXPECT_EQ(least.w, c.least.w) << at;
    EXPECT_EQ(least.h, c.least.h) << at;
  }
}

}  // namespace
