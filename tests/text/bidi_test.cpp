/*
 * Checks text direction in two ways: on layout data, where runs, positions and widths are compared
 * with expected values, and on pixels, where rendered surfaces are scanned. The pixel tests lay
 * out first, then render into a box of the same size, and read 32-bit pixels with alpha in the top
 * byte. Surfaces returned by render are freed by the test.
 */
#include <SDL2/SDL.h>

#include <cmath>
#include <utility>
#include <vector>

#include "TextFixture.h"

using namespace engine::text;

namespace {

// Both stay -1 when no pixel is visible enough.
struct Ink {
  int left = -1;
  int right = -1;
};

// Leftmost and rightmost columns with clearly visible text.
Ink inkColumns(SDL_Surface* s) {
  Ink ink;
  for (int y = 0; y < s->h; ++y) {
    // pitch is in bytes and may exceed w * 4, so the row is found on a byte pointer before the
    // cast to pixels.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      // Alpha below 96 of 255 is skipped, so faint antialiased edges don't move the columns.
      if ((row[x] >> 24) < 96) continue;
      if (ink.left < 0 || x < ink.left) ink.left = x;
      ink.right = std::max(ink.right, x);
    }
  }
  return ink;
}

}  // namespace

TEST_F(TextTest, MixedLinesRunInVisualOrderAndAlignToTheirDirection) {
  struct Case {
    const char* text;
    const char* language;
    // Only the order of the runs is visual; the text inside a run stays in reading order. The last
    // word of an Arabic sentence is therefore listed first, with the space before it still at its
    // front.
    std::vector<std::pair<std::string, bool>> runs;  // visual order: text, rtl
    bool rightAligned;
  };
  const Case cases[] = {
      // RTL paragraph: the first Arabic word is at the right edge, the Latin name in between.
      {"قالت Sara مرحبا", "ar", {{" مرحبا", true}, {"Sara", false}, {"قالت ", true}}, true},
      // The first strong letter decides, not the language: this paragraph is left to right.
      {"Sara قالت", "ar", {{"Sara ", false}, {"قالت", true}}, false},
      {"Hello مرحبا world", "en", {{"Hello ", false}, {"مرحبا", true}, {" world", false}}, false},
      // European digits inside Arabic keep their own order, to the left of the word before them.
      {"عام 2019", "ar", {{"2019", false}, {"عام ", true}}, true},
  };
  const float boxW = 900;
  for (const Case& c : cases) {
    TextStyle s = style(c.language, 40);
    // Natural lets the paragraph direction pick the side, which is what rightAligned checks.
    s.halign = HAlign::Natural;
    const Layout layout = text.layout(c.text, s, boxW, 200);
    ASSERT_EQ(layout.lines.size(), 1u) << c.text;
    const Line& line = layout.lines[0];
    std::vector<std::pair<std::string, bool>> got;
    for (const auto& run : line.runs) got.emplace_back(run.text, run.rtl);
    EXPECT_EQ(got, c.runs) << c.text;
    // Runs must touch: each starts where its left neighbour ends, as the spaces are part of the
    // runs' text.
    for (size_t i = 1; i < line.runs.size(); ++i)
      EXPECT_NEAR(line.runs[i].x, line.runs[i - 1].x + line.runs[i - 1].width, 0.01f) << c.text;
    const float expectedX = c.rightAligned ? boxW - line.width : 0;
    EXPECT_NEAR(line.x, expectedX, 0.01f) << c.text;
  }
}

TEST_F(TextTest, ExplicitAlignmentWinsOverTheParagraphDirection) {
  TextStyle s = style("ar");
  s.halign = HAlign::Left;
  EXPECT_EQ(text.layout("مرحبا بالعالم", s, 900, 200).lines.at(0).x, 0);
  s.halign = HAlign::Right;
  // The line is copied because the layout is a temporary that ends with this statement.
  const Line latin = text.layout("Hello", s, 900, 200).lines.at(0);
  EXPECT_NEAR(latin.x + latin.width, 900, 0.01f);
}

TEST_F(TextTest, RenderedArabicStartsAtTheRightEdge) {
  TextStyle s = style("ar", 40);
  s.halign = HAlign::Natural;
  const float boxW = 600;
  const Layout layout = text.layout("قالت Sara مرحبا", s, boxW, 100);
  ASSERT_EQ(layout.lines.size(), 1u);
  const auto& first = layout.lines[0].runs.back();  // the first word read is drawn rightmost
  ASSERT_TRUE(first.rtl);
  SDL_Surface* surface = text.render(layout, boxW, 100);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->w, 600);
  EXPECT_EQ(surface->h, 100);
  const Ink ink = inkColumns(surface);
  // The ink may end a few pixels short of the edge, for side bearings and faint edges: column 592
  // is still accepted.
  EXPECT_GE(ink.right, boxW - 8);
  EXPECT_GE(ink.right, first.x);
  // The left end is bounded on both sides: at most 8 px into the leftmost run, at most 2 px before
  // the line.
  EXPECT_LE(ink.left, layout.lines[0].runs.front().x + 8);
  EXPECT_GE(ink.left, layout.lines[0].x - 2);
  SDL_FreeSurface(surface);
}

TEST_F(TextTest, RenderedTextKeepsItsColourAndAlpha) {
  // Straight alpha over a transparent surface: edge pixels must not darken toward black.
  for (uint8_t alpha : {255, 128}) {
    TextStyle s = style("vi", 40);
    s.color = {200, 30, 30, alpha};
    const Layout layout = text.layout("Ấn tượng đẹp", s, 400, 80);
    SDL_Surface* surface = text.render(layout, 400, 80);
    ASSERT_NE(surface, nullptr);
    uint32_t maxAlpha = 0;
    int wrongColour = 0;
    for (int y = 0; y < surface->h; ++y) {
      const auto* row =
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
      for (int x = 0; x < surface->w; ++x) {
        const uint32_t a = row[x] >> 24;
        maxAlpha = std::max(maxAlpha, a);
        // 0xC81E1E is 200, 30, 30. The colour must be exact even at the faintest edge pixel; fully
        // transparent pixels show no colour and are skipped.
        if (a > 0 && (row[x] & 0xFFFFFF) != 0xC81E1Eu) ++wrongColour;
      }
    }
    EXPECT_EQ(wrongColour, 0) << int(alpha);
    // A fully covered pixel must reach the style's alpha, give or take rounding: 127 to 129 for
    // 128.
    EXPECT_NEAR(static_cast<int>(maxAlpha), alpha, 1);
    SDL_FreeSurface(surface);
  }
}

TEST_F(TextTest, ArabicRunsAreShapedRightToLeft) {
  // The engine's pixels for a word must be SDL_ttf's right-to-left shaping of it, not the
  // left-to-right one (which reverses the letters and breaks the joins).
  TextStyle s = style("ar", 40);
  // The word starts at column 0, so a reference pixel and a drawn one share the same x.
  s.halign = HAlign::Left;
  s.valign = VAlign::Top;
  const char* word = "قالت";
  const Layout layout = text.layout(word, s, 300, 100);
  ASSERT_EQ(layout.lines.size(), 1u);
  SDL_Surface* drawn = text.render(layout, 300, 100);
  ASSERT_NE(drawn, nullptr);
  // This face belongs to the engine's font set, so it isn't closed here. Script and direction are
  // changed on it only after the engine has drawn, so they can't affect the drawn surface.
  TTF_Font* font = text.fonts().font(Arabic, 40, false, false);
  ASSERT_NE(font, nullptr);
  TTF_SetFontScriptName(font, "Arab");
  auto matches = [&](TTF_Direction direction) {
    TTF_SetFontDirection(font, direction);
    SDL_Surface* ref = TTF_RenderUTF8_Blended(font, word, SDL_Color{0, 0, 0, 255});
    // SDL_ttf puts the baseline one ascent below the top of its surface, so with the baseline at
    // 45 and an ascent of 43 the reference's row 0 is row 2 of the drawn surface.
    const int top = static_cast<int>(std::lround(lineBaseline(layout.lines[0]))) - TTF_FontAscent(font);
    int differing = 0;
    for (int y = 0; y < ref->h; ++y)
      for (int x = 0; x < ref->w; ++x) {
        const int dy = top + y;
        if (dy < 0 || dy >= drawn->h || x >= drawn->w) continue;
        const uint32_t a = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(ref->pixels) + y * ref->pitch)[x] >> 24;
        const uint32_t b = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(drawn->pixels) + dy * drawn->pitch)[x] >> 24;
        // Adds 1 when only one of the two is more than half opaque; small differences in shade
        // don't count.
        differing += (a > 128) != (b > 128);
      }
    SDL_FreeSurface(ref);
    return differing;
  };
  EXPECT_EQ(matches(TTF_DIRECTION_RTL), 0);
  // Shows that the comparison can tell the directions apart; without it, a zero above could come
  // from comparing nothing.
  EXPECT_GT(matches(TTF_DIRECTION_LTR), 50);
  SDL_FreeSurface(drawn);
}
