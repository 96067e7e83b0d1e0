// The gallery scene (every widget the game draws) loads from the game's data and draws without
// errors, missing sprites or missing glyphs. With SIR_GALLERY_PNG set it also writes its
// screenshot there (docs/images/gallery.png is made this way).
#include <cstdlib>

#include "RenderFixture.h"
#include "engine/text/TextEngine.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace render_test;

namespace {

class GalleryTest : public RenderTest {
 protected:
  GalleryTest() : RenderTest(SIR_DEFAULT_DATA_DIR) {}
  void open() {
    std::string error;
    ASSERT_TRUE(rt.scenes.loadBuild("gallery", error)) << error;
    ASSERT_TRUE(rt.world->loadSceneNow("Gallery"));
  }
};

TEST_F(GalleryTest, DrawsEveryWidgetCleanly) {
  open();
  for (int i = 0; i < 90; ++i) rt.world->frame();  // the meter and the man are mid-animation
  SDL_Surface* s = draw();
  EXPECT_GE(off->renderer().stats().images, 20);
  EXPECT_GE(off->renderer().stats().texts, 11 + 3 + 4 + 2);
  for (const auto& line : logged.lines()) ADD_FAILURE() << line.text;

  int magenta = 0;
  for (int y = 0; y < s->h; y += 3)
    for (int x = 0; x < s->w; x += 3)
      if (near(pixel(s, x, y), 255, 0, 255, 8)) ++magenta;
  EXPECT_EQ(magenta, 0);

  rt.world->forEachObject([&](Object& o) {
    if (auto* t = o.get<Text>(); t && !t->language.empty()) {
      text::TextStyle style;
      style.language = t->language;
      EXPECT_TRUE(off->textEngine().hasGlyphs(t->text, style)) << t->language << ": " << t->text;
    }
  });

  if (const char* png = std::getenv("SIR_GALLERY_PNG"); png && *png) {
    std::string error;
    EXPECT_TRUE(off->screenshot(png, error)) << error;
  }
}

}  // namespace
