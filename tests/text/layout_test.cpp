/*
 * Checks what the text engine makes of a string, a style and a box: layout() gives positioned
 * lines of runs, and render() turns that layout into an SDL surface the caller frees. The
 * assertions measure the Layout rather than pixels. A box height of 0 means no limit, which gives
 * a full layout to compare a cut one with. The typing test starts from a label instead, whose
 * style and text come from labelStyle() and labelText().
 */
#include "TextFixture.h"
#include "engine/backend/Renderer.h"
#include "engine/ui/Text.h"

using namespace engine::text;

namespace {

const char* kLong =
    "Do you remember the first time we met at the little café by the river, and what you said to me?";

// The flag is checked as well as the height: a layout that dropped lines ends up within boxH, so
// its height alone would look like a fit.
bool fitsBox(const Layout& layout, float boxW, float boxH) {
  if (layout.truncated || layout.height > boxH) return false;
  for (const Line& line : layout.lines)
    if (line.width > boxW) return false;
  return true;
}

}  // namespace

TEST_F(TextTest, BestFitShrinksToTheLargestSizeThatFits) {
  TextStyle s = style("en", 48);
  s.bestFit = true;
  const float boxW = 500, boxH = 200;
  const Layout fitted = text.layout(kLong, s, boxW, boxH);
  EXPECT_LT(fitted.size, 48);
  EXPECT_GE(fitted.size, s.minSize);
  EXPECT_TRUE(fitsBox(fitted, boxW, boxH));
  for (const Line& line : fitted.lines)
    for (const auto& run : line.runs) EXPECT_EQ(run.size, fitted.size);

  // One size up must no longer fit, or the search stopped too low. This is a fresh style without
  // the bestFit set on s, so it doesn't shrink again.
  TextStyle bigger = style("en", fitted.size + 1);
  EXPECT_FALSE(fitsBox(text.layout(kLong, bigger, boxW, boxH), boxW, boxH));

  TextStyle roomy = s;
  EXPECT_EQ(text.layout("Yes", roomy, boxW, boxH).size, 48);  // text that fits keeps its size
}

TEST_F(TextTest, BestFitStopsAtTheMinimumAndTruncates) {
  TextStyle s = style("en", 48);
  s.bestFit = true;
  s.minSize = 20;
  // Even at 20 the sentence is too long for 120 by 60, so shrinking ends at minSize and dropping
  // lines does the rest.
  const Layout layout = text.layout(kLong, s, 120, 60);
  EXPECT_EQ(layout.size, 20);
  EXPECT_TRUE(layout.truncated);
  EXPECT_LE(layout.height, 60);
}

TEST_F(TextTest, BestFitScalesRichSizesAlike) {
  TextStyle s = style("en", 48);
  s.bestFit = true;
  s.rich = true;
  const Layout layout = text.layout("<size=24>small</size> and a much longer large part", s, 300, 60);
  // Without a real shrink the ratio below would prove nothing. The tag asks for 24 against a base
  // of 48, so a layout that ends at 36 must draw the tagged run at 18.
  ASSERT_LT(layout.size, 48);
  ASSERT_FALSE(layout.lines.empty());
  const Line& line = layout.lines[0];
  ASSERT_GE(line.runs.size(), 2u);
  EXPECT_FLOAT_EQ(line.runs[0].size * 2, line.runs[1].size);
}

TEST_F(TextTest, LinesBeyondTheBoxAreDroppedAndReported) {
  const Layout layout = text.layout(kLong, style("en", 48), 400, 130);
  EXPECT_TRUE(layout.truncated);
  ASSERT_FALSE(layout.lines.empty());
  EXPECT_LE(layout.height, 130);
  const Layout unbounded = text.layout(kLong, style("en", 48), 400, 0);
  EXPECT_FALSE(unbounded.truncated);
  EXPECT_GT(unbounded.lines.size(), layout.lines.size());
}

TEST_F(TextTest, LinesSitWhereTheAlignmentPutsThem) {
  struct Case {
    HAlign h;
    VAlign v;
    float x;  // expected line.x as a share of the free width
    float y;  // expected top as a share of the free height
  };
  const Case cases[] = {
      {HAlign::Left, VAlign::Top, 0, 0},           {HAlign::Center, VAlign::Middle, 0.5f, 0.5f},
      {HAlign::Right, VAlign::Bottom, 1, 1},       {HAlign::Natural, VAlign::Top, 0, 0},
  };
  const float boxW = 800, boxH = 400;
  for (const Case& c : cases) {
    TextStyle s = style();
    s.halign = c.h;
    s.valign = c.v;
    const Layout layout = text.layout("one\nlonger line two", s, boxW, boxH);
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_FLOAT_EQ(layout.lines[0].y, c.y * (boxH - layout.height));
    EXPECT_FLOAT_EQ(layout.lines[1].y, layout.lines[0].y + layout.lines[0].height);
    EXPECT_FLOAT_EQ(layout.lines[0].height, 48 * s.lineSpacing);
    for (const Line& line : layout.lines) EXPECT_NEAR(line.x, c.x * (boxW - line.width), 0.01f);
  }
}

TEST_F(TextTest, EmptyTextLaysOutNothing) {
  const Layout layout = text.layout("", style(), 800, 400);
  EXPECT_TRUE(layout.lines.empty());
  EXPECT_EQ(layout.height, 0);
  EXPECT_FALSE(layout.truncated);
  SDL_Surface* surface = text.render(layout, 800, 400);
  ASSERT_NE(surface, nullptr);
  SDL_FreeSurface(surface);
}

TEST_F(TextTest, OddInputsLayOutAndRenderSafely) {
  struct Case {
    const char* text;
    float size, boxW, boxH;
  };
  // Among these are marks with no base letter, a UTF-8 sequence cut after two of its four bytes,
  // an encoded surrogate and a negative box. The literal before "cd" is closed early because a hex
  // escape would take c and d as further digits.
  const Case cases[] = {
      {" ", 48, 400, 100},        {"\n\n", 48, 400, 100},          {"\u0301\u0302abc", 48, 400, 100},
      {"  a  b  ", 48, 400, 100}, {"\xF0\x9F", 48, 400, 100},      {"ab\xED\xA0\x80" "cd", 48, 400, 100},
      {"Word", 48, 5, 100},       {"漢字。、」", 48, 5, 20},         {"مرحبا", 1000, 300, 100},
      {"Hello", 48, -10, -10},    {"x\u200D\u200Cy\uFEFF", 48, 400, 100}, {"\U0001F600 ok", 48, 60, 100},
  };
  for (const Case& c : cases) {
    TextStyle s = style("en", c.size);
    s.rich = true;
    s.bestFit = true;
    const Layout layout = text.layout(c.text, s, c.boxW, c.boxH);
    for (const Line& line : layout.lines) {
      EXPECT_GE(line.height, 0) << c.text;
      // A blank line is a Line without runs, not one that holds an empty run.
      for (const auto& run : line.runs) EXPECT_FALSE(run.text.empty()) << c.text;
    }
    SDL_Surface* surface = text.render(layout, c.boxW, c.boxH);
    ASSERT_NE(surface, nullptr) << c.text;
    SDL_FreeSurface(surface);
  }
}

// A question being typed is laid out whole: its lines sit where the whole text puts them at
// every point of the typing, and only the typed part is drawn.
TEST_F(TextTest, ATypedTextKeepsTheLinesOfTheWholeText) {
  const std::string question = "Ты не против, если я сяду рядом с тобой на этой скамейке в парке?";
  const std::string arabic = "هل تمانع إذا جلست بجانبك على هذا المقعد في الحديقة؟";
  for (const std::string& full : {question, arabic}) {
    engine::Text label;
    label.fontSize = 50;
    label.alignment = full == arabic ? engine::TextAnchor::MiddleRight : engine::TextAnchor::MiddleLeft;
    label.fullText = full;
    const Layout whole = text.layout(full, engine::backend::labelStyle(label, nullptr), 820, 280);
    ASSERT_GE(whole.lines.size(), 2u);
    const int units = engine::utf16Length(full);
    // The Russian question is 65 units long, so its cuts fall at 16 and 48, the first after "Ты не
    // против, ес", inside a word. Neither text needs surrogate pairs, so the prefix is exactly as
    // long as asked.
    for (int typed : {units / 4, units * 3 / 4}) {
      label.text = engine::utf16Prefix(full, typed);
      const TextStyle s = engine::backend::labelStyle(label, nullptr);
      EXPECT_EQ(s.reveal, typed);
      const Layout shown = text.layout(engine::backend::labelText(label), s, 820, 280);
      // Lines the typing hasn't reached still count, with no runs to draw, so the block doesn't
      // move.
      ASSERT_EQ(shown.lines.size(), whole.lines.size()) << typed;
      std::string drawn;
      for (size_t i = 0; i < shown.lines.size(); ++i) {
        EXPECT_EQ(shown.lines[i].y, whole.lines[i].y) << typed;
        EXPECT_EQ(shown.lines[i].x, whole.lines[i].x) << typed;
        for (const engine::text::Run& run : shown.lines[i].runs) drawn += run.text;
      }
      std::string typedText = label.text;  // a line's trailing space is not drawn
      std::erase(typedText, ' ');
      std::erase(drawn, ' ');
      EXPECT_EQ(drawn, typedText) << typed;
      if (full == arabic) {  // a cut right-to-left line keeps its right edge, where reading starts
        const Line& first = shown.lines[0];
        // The run has to carry the shift, as the line's x stays put: if the whole line starts at
        // 100 and is 720 wide, the last run must end at 820.
        EXPECT_FLOAT_EQ(first.runs.back().x + first.runs.back().width, whole.lines[0].x + whole.lines[0].width);
      }
    }
  }
}
