// What the player's text size and contrast choices do to a label's style and outline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/backend/Renderer.h"
#include "engine/ui/Presentation.h"
#include "engine/ui/Text.h"

namespace {

using engine::Color;

TEST(Presentation, DefaultsDrawEveryLabelAsItsSceneSays) {
  engine::Text t;
  t.fontSize = 40;
  t.color = Color{61, 43, 46};
  t.outline = 2;
  t.outlineColor = Color{10, 20, 30};
  const engine::Presentation defaults;
  const auto plain = engine::backend::labelStyle(t, nullptr);
  const auto shown = engine::backend::labelStyle(t, nullptr, &defaults);
  EXPECT_EQ(shown.size, plain.size);
  EXPECT_EQ(shown.bestFit, plain.bestFit);
  EXPECT_EQ(shown.minSize, plain.minSize);
  EXPECT_EQ(shown.color.r, plain.color.r);
  const auto outline = engine::backend::labelOutline(t, &defaults);
  EXPECT_EQ(outline.width, 2);
  EXPECT_EQ(outline.color, t.outlineColor);
}

TEST(Presentation, LargerTextGrowsWithinItsBoxNeverBelowTodaysSize) {
  engine::Presentation big;
  big.textScale = 1.5f;
  struct Case {
    float size;
    bool bestFit;
    float minSize;
    float wantSize, wantMin;
  } cases[] = {
      {40, false, 18, 60, 40},  // a plain label fits itself between its own size and 150 %
      {44, true, 24, 66, 24},   // a best-fit label keeps its own floor
      {60, true, 18, 60, 18},   // large text stays as it is
      {96, false, 18, 96, 18},
  };
  for (const Case& c : cases) {
    engine::Text t;
    t.fontSize = c.size;
    t.bestFit = c.bestFit;
    t.minSize = c.minSize;
    const auto s = engine::backend::labelStyle(t, nullptr, &big);
    EXPECT_FLOAT_EQ(s.size, c.wantSize) << c.size;
    EXPECT_FLOAT_EQ(s.minSize, c.wantMin) << c.size;
    EXPECT_TRUE(s.bestFit || c.size >= 60) << c.size;
  }
}

TEST(Presentation, HighContrastGivesEveryLabelSevenToOneAgainstItsOutline) {
  engine::Presentation hc;
  hc.highContrast = true;
  // The label colours the scenes use, light and dark, and the middle greys where the choice flips.
  const Color colours[] = {{255, 255, 255}, {61, 43, 46}, {27, 16, 32}, {255, 214, 0},  {200, 80, 70},
                           {118, 118, 118}, {119, 119, 119}, {127, 127, 127}, {0, 0, 0}, {120, 200, 190}};
  for (const Color& c : colours) {
    engine::Text t;
    t.color = c;
    const auto s = engine::backend::labelStyle(t, nullptr, &hc);
    const auto o = engine::backend::labelOutline(t, &hc);
    EXPECT_GE(o.width, 3);
    const double ratio = engine::contrastRatio({s.color.r, s.color.g, s.color.b}, {o.color.r, o.color.g, o.color.b});
    EXPECT_GE(ratio, 7.0) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    // Light stays light and dark stays dark, so the scene's look is kept.
    EXPECT_EQ(s.color.r > 128, c.luminance() > 0.179) << int(c.r);
  }
}

}  // namespace
