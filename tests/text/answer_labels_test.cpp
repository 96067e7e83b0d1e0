/*
 * Checks line breaking of the game's own strings in the game's own label boxes. The template JSON
 * is searched for a named text node, whose rect and font settings become an AnswerLabel; a content
 * JSON gives the strings; each is laid out in that box and its last line is measured in words or
 * letters. A node that isn't found comes back with zero width, which the tests check before they
 * lay anything out.
 */
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "TextFixture.h"

using namespace engine::text;

namespace {

struct AnswerLabel {
  // w > 0 is what the search and the tests read as "found", so a matching node of zero width is
  // passed over too.
  float w = 0, h = 0;
  TextStyle style;
};

// The first text of the level template named `name` with font size `size`, as the game lays it out.
AnswerLabel templateLabel(const nlohmann::json& node, const std::string& name, int size) {
  // Depth first: a node's own components are tried before its children, and the first hit ends the
  // search. nlohmann::json sorts object keys, so children come in key order, not file order.
  if (node.is_object()) {
    // A node with the right name but no Text of this size doesn't end the search; it goes on below
    // it.
    if (node.value("name", "") == name && node.contains("rect") && node["rect"].contains("size"))
      for (const auto& c : node.value("components", nlohmann::json::array()))
        if (c.value("type", "") == "Text" && c.value("fontSize", 0) == size) {
          AnswerLabel label;
          label.w = node["rect"]["size"][0];
          label.h = node["rect"]["size"][1];
          label.style.language = "ru";
          label.style.size = c["fontSize"];
          label.style.bestFit = c.value("bestFit", false);
          label.style.minSize = c.value("minSize", 18.0f);
          label.style.balance = c.value("balance", false);
          return label;
        }
    for (const auto& [key, child] : node.items())
      if (AnswerLabel l = templateLabel(child, name, size); l.w > 0) return l;
  } else if (node.is_array()) {
    for (const auto& child : node)
      if (AnswerLabel l = templateLabel(child, name, size); l.w > 0) return l;
  }
  return {};
}

AnswerLabel answerLabel(const nlohmann::json& level) { return templateLabel(level, "Label", 44); }

nlohmann::json readJson(const std::string& path) {
  // A path that can't be opened gives an empty stream, on which parse throws, so a missing file
  // fails the test instead of passing as empty data.
  std::ifstream in(path);
  return nlohmann::json::parse(in);
}

std::vector<std::string> contentTexts(const std::string& language, std::initializer_list<const char*> keys) {
  const nlohmann::json content = readJson(SIR_DATA_DIR_FOR_TESTS "/content/" + language + ".json");
  std::vector<std::string> out;
  for (const auto& [level, questions] : content["levels"].items())
    for (const auto& q : questions)
      for (const char* key : keys) out.push_back(q[key]);
  return out;
}

std::vector<std::string> russianAnswers() { return contentTexts("ru", {"a1", "a2"}); }

// Letters on a line, punctuation and spaces not counted (a line of "吧？" has one).
int letters(const Line& line) {
  std::string joined;
  for (const Run& run : line.runs) joined += run.text;
  int n = 0;
  // U8_NEXT moves i past a whole code point, hence no increment here. Ill-formed bytes give a
  // negative c, which isn't counted.
  for (std::size_t i = 0; i < joined.size();) {
    UChar32 c;
    U8_NEXT(joined.data(), i, static_cast<std::int32_t>(joined.size()), c);
    if (u_isalpha(c) || u_isdigit(c)) ++n;
  }
  return n;
}

// Splits at whitespace only, so a dash standing alone is a word: "да, нет" has two, "да — нет"
// three.
int words(const Line& line) {
  std::string joined;
  for (const Run& run : line.runs) joined += run.text;
  std::istringstream in(joined);
  int n = 0;
  for (std::string w; in >> w;) ++n;
  return n;
}

int oneWordLastLines(TextEngine& text, const std::vector<std::string>& answers, const AnswerLabel& label) {
  int lonely = 0;
  for (const std::string& a : answers) {
    const Layout layout = text.layout(a, label.style, label.w, label.h);
    // An answer that fits on one line may be a single word; only wrapped ones count.
    if (layout.lines.size() > 1 && words(layout.lines.back()) == 1) ++lonely;
  }
  return lonely;
}

}  // namespace

// Answers wrap in the button's width and balance two lines: no answer ends with one lonely word.
TEST_F(TextTest, RussianAnswersEndWithoutALonelyWord) {
  const std::vector<std::string> answers = russianAnswers();
  // Guards against an empty list, with which the zero expected below would prove nothing. Two
  // answers a question make 159 questions.
  ASSERT_EQ(answers.size(), 318u);
  const AnswerLabel label = answerLabel(readJson(SIR_DATA_DIR_FOR_TESTS "/templates/LevelTemplate.json"));
  ASSERT_GT(label.w, 0) << "no answer label in the level template";
  AnswerLabel narrow = label;  // the label as it was: 760 wide, greedy lines
  narrow.w = 760;
  narrow.style.balance = false;
  // The narrow figures are printed for comparison; no expectation rests on them.
  std::cout << "one-word last lines: " << oneWordLastLines(text, answers, narrow) << " at 760 px greedy, "
            << oneWordLastLines(text, answers, label) << " at " << label.w << " px"
            << (label.style.balance ? " balanced" : "") << "\n";
  EXPECT_GE(label.w, 820);
  EXPECT_EQ(oneWordLastLines(text, answers, label), 0);
}

// A question in a CJK language never leaves one or two characters alone on its last line (the
// bubble reads them as an afterthought).
TEST_F(TextTest, CjkQuestionsEndWithoutALonelyLine) {
  AnswerLabel question =
      templateLabel(readJson(SIR_DATA_DIR_FOR_TESTS "/templates/LevelTemplate.json"), "Qautiontxt", 50);
  ASSERT_GT(question.w, 0) << "no question text in the level template";
  for (const char* language : {"ja", "zh", "ko"}) {
    // Replaces the "ru" that templateLabel sets; box and font settings stay the same for all three
    // languages.
    question.style.language = language;
    for (const std::string& q : contentTexts(language, {"q"})) {
      const Layout layout = text.layout(q, question.style, question.w, question.h);
      if (layout.lines.size() > 1) {
        EXPECT_GT(letters(layout.lines.back()), 2) << language << ": " << q;
      }
    }
  }
}
