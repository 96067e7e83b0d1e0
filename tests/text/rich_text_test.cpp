/*
 * Checks how markup becomes styled runs. Each case is laid out with rich on and no box limit, its
 * runs are flattened into Spans, and the list is compared whole, so a wrong split fails as surely
 * as a wrong style. A tag that isn't accepted must come back as plain characters.
 */
#include <vector>

#include "TextFixture.h"

using namespace engine::text;

namespace {

// The defaults are the look expected of untagged text, so a case names only what its tags change.
// Cases fill the fields by position, so their order matters.
struct Span {
  std::string text;
  bool bold = false;
  bool italic = false;
  Color color{0, 0, 0, 255};
  float size = 48;
  bool operator==(const Span&) const = default;
};

// Lets gtest print readable spans when a comparison fails; the casts show the colour channels as
// numbers.
std::ostream& operator<<(std::ostream& out, const Span& s) {
  return out << '"' << s.text << '"' << (s.bold ? " b" : "") << (s.italic ? " i" : "") << " #" << int(s.color.r)
             << ',' << int(s.color.g) << ',' << int(s.color.b) << ',' << int(s.color.a) << " @" << s.size;
}

}  // namespace

TEST_F(TextTest, RichTagsNestAndMalformedOnesStayLiteral) {
  const Color red{255, 0, 0, 255};
  const Color blue{0, 0, 255, 255};
  struct Case {
    const char* markup;
    std::vector<Span> spans;
  };
  // Closing a tag returns to the enclosing value, not to the default: after the inner blue ends,
  // the second "r" is red again. The two extra digits in #ff000080 are alpha, hex 80 being 128.
  const Case cases[] = {
      {"plain", {{"plain"}}},
      {"a<b>b<i>c</i></b>d", {{"a"}, {"b", true}, {"c", true, true}, {"d"}}},
      {"<color=#ff0000>r<color=#0000FF>b</color>r</color>",
       {{"r", false, false, red}, {"b", false, false, blue}, {"r", false, false, red}}},
      {"<color=#ff000080>half</color>", {{"half", false, false, {255, 0, 0, 128}}}},
      {"<size=20>s<size=30>m</size></size>x", {{"s", false, false, {0, 0, 0, 255}, 20}, {"m", false, false, {0, 0, 0, 255}, 30}, {"x"}}},
      {"<b><i>x</b>y</i>", {{"x", true, true}, {"y", false, true}}},  // crossed tags close by kind
      {"<B>loud</B>", {{"loud", true}}},
      {"<b>x</i>", {{"x</i>", true}}},  // closes nothing: literal
      {"</b>x", {{"</b>x"}}},
      {"<color=red>x</color>", {{"<color=red>x</color>"}}},
      {"<color=#12345>x", {{"<color=#12345>x"}}},
      {"<size=0>x</size>", {{"<size=0>x</size>"}}},
      {"<size=big>x", {{"<size=big>x"}}},
      {"<u>x</u>", {{"<u>x</u>"}}},
      {"a < b <b", {{"a < b <b"}}},
      {"<<b>x</b>>", {{"<"}, {"x", true}, {">"}}},
  };
  for (const Case& c : cases) {
    TextStyle s = style();
    s.rich = true;
    s.halign = HAlign::Left;
    const Layout layout = text.layout(c.markup, s, 0, 0);
    std::vector<Span> got;
    for (const Line& line : layout.lines)
      for (const auto& run : line.runs) got.push_back({run.text, run.bold, run.italic, run.color, run.size});
    EXPECT_EQ(got, c.spans) << c.markup;
  }
}

TEST_F(TextTest, TagsAreTextWhenRichIsOff) {
  const Layout layout = text.layout("<b>x</b>", style(), 0, 0);
  ASSERT_EQ(layout.lines.size(), 1u);
  ASSERT_EQ(layout.lines[0].runs.size(), 1u);
  EXPECT_EQ(layout.lines[0].runs[0].text, "<b>x</b>");
  EXPECT_FALSE(layout.lines[0].runs[0].bold);
}
