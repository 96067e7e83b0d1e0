// The draw pass, checked on pixels of the offscreen frame: pictures land in their rect with
// their turn, flip and fit; fills cut the right part; tints and group alpha multiply; a missing
// sprite shows magenta; labels stay inside their rect.
#include <SDL2/SDL_image.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "RenderFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FocusRing.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace render_test;

namespace {

// A point on the frame and the colour it must have. Alpha has no field because near() compares
// red, green and blue alone.
struct Probe {
  int x, y;
  int r, g, b;
};
// The background colour RenderTest sets, so a probe with it checks that nothing was drawn at that
// point.
const int kBlack[3] = {0, 0, 0};

// Checks with EXPECT, so one wrong probe does not hide the others. The name tells which case of a
// table failed, since the cases of a test share this line.
void expectProbes(SDL_Surface* s, const std::vector<Probe>& probes, const std::string& name) {
  for (const Probe& p : probes) {
    const Rgba got = pixel(s, p.x, p.y);
    EXPECT_TRUE(near(got, p.r, p.g, p.b)) << name << " at (" << p.x << "," << p.y << "): got " << show(got)
                                          << ", want (" << p.r << "," << p.g << "," << p.b << ")";
  }
}

// The quad sprite: red top-left, green top-right, blue bottom-left, yellow bottom-right.
constexpr int R[3] = {255, 0, 0}, G[3] = {0, 255, 0}, B[3] = {0, 0, 255}, Y[3] = {255, 255, 0};
// The colour decays to a pointer, so it must be an array of at least three ints.
Probe at(int x, int y, const int* c) { return {x, y, c[0], c[1], c[2]}; }

// The probes sit a few pixels either side of the expected edges. Scaled by 1.5, the 200 px box
// spans 150 to 450 across, so x = 160 is red and x = 145 is black.
TEST_F(RenderTest, PicturesLandInTheirRect) {
  struct Case {
    std::string name;
    std::function<void(Object&)> setup;
    std::vector<Probe> probes;
  };
  // The picture's rect is (200, 300) 200x200 before the setup changes it.
  const std::vector<Case> cases = {
      {"plain", [](Object&) {},
       {at(250, 350, R), at(350, 350, G), at(250, 450, B), at(350, 450, Y), at(195, 350, kBlack), at(405, 450, kBlack),
        at(300, 295, kBlack), at(300, 505, kBlack)}},
      {"scaled about the centre", [](Object& o) { o.rect.scale = {1.5f, 1.5f}; },
       {at(160, 260, R), at(440, 540, Y), at(145, 400, kBlack), at(455, 400, kBlack)}},
      {"turned a quarter clockwise", [](Object& o) { o.rect.rotation = 90; },
       {at(350, 350, R), at(350, 450, G), at(250, 350, B), at(250, 450, Y)}},
      {"mirrored", [](Object& o) { o.rect.scale = {-1, 1}; },
       {at(350, 350, R), at(250, 350, G), at(350, 450, B), at(250, 450, Y)}},
      {"stretched into a wide rect, sharp", [](Object& o) { o.rect.size = {400, 100}; },
       {at(102, 352, R), at(298, 375, R), at(302, 375, G), at(298, 425, B), at(302, 425, Y), at(497, 448, Y),
        at(98, 400, kBlack), at(300, 347, kBlack)}},
      {"fitted into a wide rect", [](Object& o) {
         // The rect now spans 100 to 500 across and 300 to 500 down. Keeping the square shape
         // leaves a 200x200 picture at 200 to 400, so x = 150 and x = 450 stay black though they
         // lie inside the rect.
         o.rect.size = {400, 200};
         o.get<Image>()->preserveAspect = true;
       },
       {at(150, 400, kBlack), at(450, 400, kBlack), at(210, 310, R), at(390, 490, Y)}},
  };
  for (const Case& c : cases) {
    // Each case needs an empty world: a picture left from the case before would cover points that
    // must be black.
    rt.resetWorld();
    Object* o = picture("quad", 200, 300, 200, 200);
    // The pivot stays at (300, 400) through every setup, so size, scale and turn all work about
    // that point. A size of 400x100, for instance, covers (100, 350) to (500, 450).
    c.setup(*o);
    expectProbes(draw(), c.probes, c.name);
  }
}

TEST_F(RenderTest, FillsCutTheRightPart) {
  using FM = Image::FillMethod;
  struct Case {
    std::string name;
    FM method;
    // What it means depends on the method: 0 is the left edge for Horizontal and the bottom for
    // Vertical, and 1 the opposite edge. The radial cases use 0, which starts at the top and
    // sweeps clockwise.
    int origin;
    float amount;
    bool tl, tr, bl, br;  // which quarters of the picture show
    // Cases that leave this out use the white sprite. An empty name makes picture() set no sprite,
    // and the fill must cut that plain box in the same way.
    std::string sprite = "white";
  };
  const std::vector<Case> cases = {
      {"radial a quarter", FM::Radial, 0, 0.25f, false, true, false, false},
      {"radial a half", FM::Radial, 0, 0.5f, false, true, false, true},
      {"radial three quarters", FM::Radial, 0, 0.75f, false, true, true, true},
      {"radial three quarters, no sprite", FM::Radial, 0, 0.75f, false, true, true, true, ""},
      {"horizontal from the left", FM::Horizontal, 0, 0.5f, true, false, true, false},
      {"horizontal from the right", FM::Horizontal, 1, 0.5f, false, true, false, true},
      {"vertical from the bottom", FM::Vertical, 0, 0.5f, false, false, true, true},
      {"vertical from the top", FM::Vertical, 1, 0.5f, true, true, false, false},
      {"nothing", FM::Horizontal, 0, 0, false, false, false, false},
  };
  for (const Case& c : cases) {
    rt.resetWorld();
    auto* img = picture(c.sprite, 400, 400, 200, 200)->get<Image>();
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->setFillAmount(c.amount);
    // An untinted white picture on black leaves two outcomes for a quarter, 255 or 0 in all three
    // channels. The picture's centre is (500, 500), so each probe is 60 px across and 70 px down
    // or up from it.
    auto q = [](int x, int y, bool on) { return Probe{x, y, on ? 255 : 0, on ? 255 : 0, on ? 255 : 0}; };
    // Probes well inside each quarter, off the sweep's edges.
    expectProbes(draw(), {q(440, 430, c.tl), q(560, 430, c.tr), q(440, 570, c.bl), q(560, 570, c.br)}, c.name);
  }
}

// On a black background, alpha shows as a darker colour: 255 at 0.5 gives 128, and two nested
// halves give 0.25, so 64.
TEST_F(RenderTest, TintsAndGroupAlphaMultiply) {
  struct Case {
    std::string name;
    std::function<void(Object& group, Object& pic)> setup;
    int r, g, b;
  };
  const std::vector<Case> cases = {
      {"group at half", [](Object& grp, Object&) { grp.add<CanvasGroup>()->alpha = 0.5f; }, 128, 128, 128},
      {"groups nest", [](Object& grp, Object& pic) {
         grp.add<CanvasGroup>()->alpha = 0.5f;
         pic.add<CanvasGroup>()->alpha = 0.5f;
       }, 64, 64, 64},
      {"colour and alpha", [](Object&, Object& pic) {
         auto* img = pic.get<Image>();
         img->color = {255, 0, 0};
         img->alpha = 0.5f;
       }, 128, 0, 0},
      {"pressed button", [](Object&, Object& pic) { pic.add<Button>()->pressed = true; }, 200, 200, 200},
      {"disabled button", [](Object&, Object& pic) { pic.add<Button>()->interactable = false; }, 102, 102, 102},
      {"button in a group that takes no taps", [](Object& grp, Object& pic) {
         // The flag is set on the parent, yet the button must look just like one that is itself
         // disabled.
         grp.add<CanvasGroup>()->interactable = false;
         pic.add<Button>();
       }, 102, 102, 102},
  };
  for (const Case& c : cases) {
    rt.resetWorld();
    Object* group = rt.world->createObject("Group");
    // Anchors at opposite corners with no extra size stretch the group over the whole canvas, so
    // the picture's position inside it is also its canvas position and the probe at (150, 150)
    // hits it.
    group->rect.anchorMin = {0, 0};
    group->rect.anchorMax = {1, 1};
    group->rect.size = {0, 0};
    Object* pic = picture("white", 100, 100, 100, 100, group);
    c.setup(*group, *pic);
    expectProbes(draw(), {{150, 150, c.r, c.g, c.b}}, c.name);
  }
}

TEST_F(RenderTest, MissingSpriteShowsMagentaAndIsReported) {
  picture("no_such_sprite", 100, 100, 100, 100);
  // Checked before drawing, because picture() already looks the sprite up and that is enough to
  // log the line.
  EXPECT_TRUE(logged.contains("sprite no_such_sprite: no file"));
  expectProbes(draw(), {{150, 150, 255, 0, 255}, {90, 150, 0, 0, 0}}, "missing");
}

TEST_F(RenderTest, LabelsStayInsideTheirRectAndOutlinesShow) {
  // Draws one label alone in a new world and returns three counts of sampled pixels: lit inside
  // the rect, lit outside it, and red.
  auto label = [&](float outline) {
    rt.resetWorld();
    Object* o = rt.world->createObject("Label");
    o->rect.anchorMin = o->rect.anchorMax = {0, 0};
    // This is the label's centre, so its rect runs from (200, 300) to (800, 500), the bounds
    // tested in the loop below.
    o->rect.offset = {500, 400};
    o->rect.size = {600, 200};
    auto* t = o->add<Text>();
    t->text = "Hello there, how are you today? Long enough to wrap inside.";
    t->fontSize = 56;
    t->color = {255, 255, 255};
    t->outline = outline;
    t->outlineColor = {255, 0, 0};
    SDL_Surface* s = draw();
    int inside = 0, outside = 0, red = 0;
    // The scan reaches 50 px past the rect on each side to catch text that spills out. It takes
    // every second pixel both ways, so the counts are about a quarter of the real areas.
    for (int y = 250; y < 550; y += 2)
      for (int x = 150; x < 850; x += 2) {
        const Rgba p = pixel(s, x, y);
        if (p.r + p.g + p.b == 0) continue;
        const bool in = x >= 200 && x < 800 && y >= 300 && y < 500;
        (in ? inside : outside)++;
        // The soft edge of a white glyph on black is grey, with red and green about equal, so it
        // cannot pass this test. Red pixels must come from the outline.
        if (p.r > 200 && p.g < 60) ++red;
      }
    return std::array<int, 3>{inside, outside, red};
  };
  const auto plain = label(0);
  EXPECT_GT(plain[0], 500);
  EXPECT_EQ(plain[1], 0);
  EXPECT_EQ(plain[2], 0);
  const auto outlined = label(3);
  EXPECT_GT(outlined[2], 100);  // the red ring shows around the white glyphs
}

// Copies the whole surface, row padding included, so that a frame can still be compared after
// later draws.
std::vector<Uint8> frameBytes(SDL_Surface* s) {
  const auto* p = static_cast<const Uint8*>(s->pixels);
  return {p, p + static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h)};
}

// A zoomed camera holding still: its stretched pictures are kept between draws and must show
// exactly what stretching them afresh shows, with the tint of the moment.
TEST_F(RenderTest, AStillZoomedPictureDrawsAsIfStretchedAfresh) {
  // Its centre is (60, 400). Scaled, it is 220 px wide and runs from x = -50 to 170, so its left
  // part is cut off by the canvas.
  Object* o = picture("quad", -40, 300, 200, 200);  // over the canvas edge, as a zoomed layer
  o->rect.scale = {1.1f, 1.13f};
  auto* img = o->get<Image>();
  img->alpha = 0.7f;
  const std::vector<Uint8> first = frameBytes(draw());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(frameBytes(draw()), first) << "draw " << i + 2;
  // Changing the tint after several still draws checks that a kept picture does not hold on to the
  // old colour or alpha.
  img->alpha = 0.4f;
  img->color = {200, 100, 50};
  const std::vector<Uint8> tinted = frameBytes(draw());
  // A second renderer on the same runtime has drawn nothing yet, so it has to stretch the picture
  // anew. It needs the black background set too, as the fixture sets that on its own renderer.
  engine::backend::OffscreenRenderer fresh(rt);
  fresh.renderer().setBackground({0, 0, 0});
  fresh.drawFrame();
  EXPECT_EQ(tinted, frameBytes(fresh.surface()));
  // Guards the comparison above: the new tint must really have changed the frame.
  EXPECT_NE(tinted, first);
}

TEST_F(RenderTest, ScreenshotIsExactlyTheFrame) {
  // Covers the full canvas, so the comparison below has picture content at every pixel.
  picture("quad", 0, 0, 1080, 1920);
  picture("white", 500, 900, 80, 120)->get<Image>()->color = {10, 200, 30};
  const std::string path = (std::filesystem::temp_directory_path() / "sir_render_test" / "frame.png").string();
  std::string error;
  ASSERT_TRUE(off->screenshot(path, error)) << error;
  SDL_Surface* png = IMG_Load(path.c_str());
  ASSERT_NE(png, nullptr) << IMG_GetError();
  EXPECT_EQ(png->w, 1080);
  EXPECT_EQ(png->h, 1920);
  // pixel() reads each pixel as a 32-bit word, while a loaded PNG may have 24-bit pixels, so it is
  // converted first.
  SDL_Surface* same = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(png);
  ASSERT_NE(same, nullptr);
  // Belongs to the renderer and is not freed here, unlike the two surfaces made from the file.
  SDL_Surface* frame = off->surface();
  int differing = 0;
  for (int y = 0; y < 1920; ++y)
    for (int x = 0; x < 1080; ++x) {
      const Rgba a = pixel(frame, x, y), b = pixel(same, x, y);
      // Compared exactly, with no tolerance, and counted so that a bad frame gives one failure
      // instead of up to two million.
      if (a.r != b.r || a.g != b.g || a.b != b.b) ++differing;
    }
  SDL_FreeSurface(same);
  EXPECT_EQ(differing, 0);

  // A path that cannot be created must return false and name the path in the error.
  EXPECT_FALSE(off->screenshot("/proc/no/such/dir/frame.png", error));
  EXPECT_NE(error.find("/proc/no/such/dir/frame.png"), std::string::npos) << error;
}

}  // namespace

// The focus ring: nothing until focus is moved, then a yellow frame in a dark one around the
// focused button, drawn over what lies on top of it; gone when the button stops taking taps.
TEST_F(RenderTest, TheFocusRingFramesTheFocusedButtonOnly) {
  engine::FocusRing ring;
  // The renderer is not handed the ring directly; the world's service is what links them here.
  rt.world->setService<engine::FocusRing>(&ring);
  // With no sprite, the image is a plain box in its colour. It spans (400, 400) to (600, 500), so
  // the probes at x = 395 and 388 lie 5 and 12 px left of it.
  Object* button = picture("", 400, 400, 200, 100);
  button->get<Image>()->color = {255, 255, 255};
  button->add<engine::Button>();
  picture("", 0, 0, 1080, 380)->get<Image>()->color = {0, 0, 200};  // in front, above the button
  SDL_Surface* s = draw();
  EXPECT_TRUE(near(pixel(s, 395, 450), 0, 0, 0)) << show(pixel(s, 395, 450));  // no ring yet

  ASSERT_EQ(ring.move(*rt.world, rt.canvas, engine::FocusRing::Move::Next), button);
  // The moved focus shows only in a newly drawn frame.
  s = draw();
  EXPECT_TRUE(near(pixel(s, 395, 450), 255, 214, 0)) << show(pixel(s, 395, 450));  // yellow, 8 px out
  EXPECT_TRUE(near(pixel(s, 388, 450), 20, 20, 20)) << show(pixel(s, 388, 450));   // then dark
  EXPECT_TRUE(near(pixel(s, 500, 386), 20, 20, 20)) << show(pixel(s, 500, 386));   // over the picture in front
  EXPECT_TRUE(near(pixel(s, 500, 450), 255, 255, 255)) << show(pixel(s, 500, 450));  // the button itself

  // Focus is not moved again, so the ring must go because of this flag alone.
  button->get<engine::Button>()->interactable = false;
  s = draw();
  EXPECT_FALSE(near(pixel(s, 395, 450), 255, 214, 0)) << show(pixel(s, 395, 450));
}
