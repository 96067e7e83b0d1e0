/*
 * Checks where lines may end, from two sides. Most tests lay a text out in a narrow box and
 * compare the strings of the resulting lines, so they cover the choice of break and the measured
 * widths together. The Japanese and Chinese word test asks LineBreaker directly, with no font or
 * box involved, and marks its answers in the text.
 */
#include <sstream>
#include <vector>

#include "TextFixture.h"
#include "engine/core/Utf16.h"
#include "engine/text/LineBreaker.h"

using namespace engine::text;

namespace {

// Joins the runs of a line, since one line may hold several; a blank line gives an empty string
// and keeps its place in the list.
std::vector<std::string> lineTexts(const Layout& layout) {
  std::vector<std::string> out;
  for (const Line& line : layout.lines) {
    std::string joined;
    for (const auto& run : line.runs) joined += run.text;
    out.push_back(joined);
  }
  return out;
}

// Splits at any whitespace and drops it, so texts can be compared word for word whatever the line
// ends did to the spaces.
std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

}  // namespace

TEST_F(TextTest, CjkBreaksBetweenCharactersButNotBeforeClosingMarks) {
  const TextStyle s = style("ja", 40);
  // Boxes are sized in widths of one measured ideograph, not in pixels, so the expected breaks
  // follow from character counts. The 0 by 0 box leaves the character unwrapped.
  const float em = text.layout("漢", s, 0, 0).lines.at(0).width;
  ASSERT_GT(em, 30);
  // Six ideographs fit the box and the seventh character may not start a line, so the last
  // word moves down with it (漢字 is one word, a line breaks between words). An opening bracket
  // may not end a line either.
  struct Case {
    const char* text;
    const char* first;
    const char* secondStart;
  };
  const Case cases[] = {
      {"漢字漢字漢字。漢字", "漢字漢字", "漢字。"}, {"漢字漢字漢字、漢字", "漢字漢字", "漢字、"},
      {"漢字漢字漢字」漢字", "漢字漢字", "漢字」"}, {"漢字漢字漢字！漢字", "漢字漢字", "漢字！"},
      {"漢字漢字漢字）漢字", "漢字漢字", "漢字）"}, {"漢字漢字漢字ー漢字", "漢字漢字", "漢字ー"},
      {"漢字漢字漢字ょ漢字", "漢字漢字", "漢字ょ"}, {"漢字漢字漢「字」", "漢字漢字漢", "「字"},
  };
  for (const Case& c : cases) {
    // The spare half keeps rounding from changing how many characters fit. In the last case the
    // bracket 「 is the sixth character and would fit, but may not end the line, so the first line
    // stops after five.
    const auto lines = lineTexts(text.layout(c.text, s, em * 6.5f, 0));
    ASSERT_GE(lines.size(), 2u) << c.text;
    EXPECT_EQ(lines[0], c.first) << c.text;
    // Searching backwards from position 0 can match only there, so this is a test for a prefix.
    EXPECT_EQ(lines[1].rfind(c.secondStart, 0), 0u) << c.text << " second line: " << lines[1];
  }
  EXPECT_EQ(lineTexts(text.layout("一二三四五六七八九十", s, em * 4.5f, 0)),
            (std::vector<std::string>{"一二三四", "五六七八", "九十"}));
  EXPECT_EQ(lineTexts(text.layout("你好世界你好", style("zh", 40), em * 4.5f, 0)),
            (std::vector<std::string>{"你好世界", "你好"}));
}

TEST_F(TextTest, KoreanWrapsBetweenWords) {
  const std::string sentence = "강가의 작은 카페에서 우리가 처음 만났던 날을 기억하니?";
  const Layout layout = text.layout(sentence, style("ko", 40), 330, 0);
  const auto lines = lineTexts(layout);
  ASSERT_GE(lines.size(), 3u);
  std::vector<std::string> rejoined;
  for (const std::string& line : lines)
    for (const std::string& w : words(line)) rejoined.push_back(w);
  EXPECT_EQ(rejoined, words(sentence));  // no word was split
  for (const Line& line : layout.lines) EXPECT_LE(line.width, 330.01f);
}

TEST_F(TextTest, LatinWrapsGreedilyAtSpaces) {
  const std::string sentence = "the quick brown fox jumps over the lazy dog";
  const float boxW = 400;
  const TextStyle s = style("en", 48);
  const auto lines = lineTexts(text.layout(sentence, s, boxW, 0));
  ASSERT_GE(lines.size(), 2u);
  std::string rejoined;
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_NE(lines[i].front(), ' ');
    EXPECT_NE(lines[i].back(), ' ');
    // Laid out again alone and unwrapped, the line shows its true width.
    EXPECT_LE(text.layout(lines[i], s, 0, 0).width, boxW);
    // Greedy: the next line's first word would not have fitted on this one.
    if (i + 1 < lines.size()) {
      EXPECT_GT(text.layout(lines[i] + " " + words(lines[i + 1])[0], s, 0, 0).width, boxW) << lines[i];
    }
    rejoined += (i ? " " : "") + lines[i];
  }
  EXPECT_EQ(rejoined, sentence);
}

TEST_F(TextTest, AWordWiderThanTheBoxIsCutBetweenCharacters) {
  const float boxW = 250;
  const Layout layout = text.layout("a Supercalifragilisticexpialidocious b", style("en", 48), boxW, 0);
  const auto lines = lineTexts(layout);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "a");  // the long word starts on a line of its own
  EXPECT_EQ(lines[1].rfind("Super", 0), 0u);
  std::string all;
  for (const std::string& line : lines) all += line;
  // The end of the long word may share its line with "b", so spaces are dropped before comparing;
  // what remains shows that no character was lost or doubled at a cut.
  std::erase(all, ' ');
  EXPECT_EQ(all, "aSupercalifragilisticexpialidociousb");
  for (const Line& line : layout.lines) EXPECT_LE(line.width, boxW);
}

TEST_F(TextTest, NewlinesEndLinesAndWrapCanBeOff) {
  // The \r\n counts as one line end, and the \n after it leaves a blank line, which is kept: four
  // lines in all.
  EXPECT_EQ(lineTexts(text.layout("one\ntwo\r\n\nthree", style(), 900, 0)),
            (std::vector<std::string>{"one", "two", "", "three"}));
  TextStyle s = style();
  s.wrap = false;
  const Layout layout = text.layout("a sentence far too long for a narrow box", s, 200, 0);
  EXPECT_EQ(layout.lines.size(), 1u);
  EXPECT_TRUE(layout.truncated);
}

namespace {

// The text with "|" at every place a line may end between whole words.
std::string markedWordBreaks(const std::string& utf8, const char* language) {
  LineBreaker breaker;
  const std::u16string units = engine::toUtf16(utf8);
  std::string out;
  int from = 0;
  // Break positions count UTF-16 units, so the pieces are cut from the converted text and turned
  // back to UTF-8 one by one. A break inside a word is skipped without moving from, and its text
  // goes out with the next piece.
  for (const BreakOpportunity& b : breaker.lineBreaks(units, LanguageHint::parse(language))) {
    if (b.insideWord) continue;
    out += engine::toUtf8(std::u16string_view(units).substr(from, b.pos - from));
    // The end of the text is a break too, and it writes the last piece but no bar: in 「你好」|世界 the
    // break at 4 gets one, the break at 6 doesn't.
    if (b.pos < static_cast<int>(units.size())) out += "|";
    from = b.pos;
  }
  return out;
}

}  // namespace

TEST_F(TextTest, JapaneseAndChineseBreakBetweenWordsAndKeepKinsoku) {
  struct Case {
    const char* language;
    const char* marked;  // the expected breaks
  };
  const Case cases[] = {
      {"ja", "わっ、|コーヒーこぼしちゃった！|大丈夫ですか？"},
      {"ja", "こぼれた|コーヒーから|ダンスまで、|二人は|言葉を|見つけた。|ありがとう！"},
      {"ja", "平気です。|地味な|シャツだったし"},
      {"ja", "暗くなってきた。|家まで|送ってくれる？"},
      {"zh", "我们|一起去|公园|散步|吧，|今天|天气|真好。"},
      {"zh", "「你好」|世界"},
  };
  for (const Case& c : cases) {
    // The input is the expected text without its bars, so the two can't drift apart.
    std::string plain = c.marked;
    std::erase(plain, '|');
    EXPECT_EQ(markedWordBreaks(plain, c.language), c.marked) << c.language;
  }
}
