// Where a JSON text goes wrong: the line and the pointer of the value being read.
#include <gtest/gtest.h>

#include "engine/data/Assets.h"
#include "engine/data/JsonPlace.h"

namespace {

TEST(JsonPlace, NamesTheLineAndTheValueWhereTheTextStops) {
  struct Case {
    std::string text, place;
  } cases[] = {
      {"{\n  \"loadDelay\": 1e400\n}", "line 2, at /loadDelay"},
      {"{\"levels\": [{\"index\": 1}, {\"index\": 2}, {\"index\": 1e999}]}", "line 1, at /levels/2/index"},
      {"{\"a/b\": {\"c~d\": [1, 2, x]}}", "line 1, at /a~1b/c~0d/2"},
      {"[1, 2", "line 1, at /2"},
      {"7 8", "line 1"},
      {"{\"ok\": [1, {\"x\": null}]}", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::jsonErrorPlace(c.text), c.place) << c.text;
  std::string deep(300, '[');
  deep += 'x';
  EXPECT_EQ(engine::jsonErrorPlace(deep), "line 1, at \u2026" + [] {
    std::string tail;
    while (tail.size() < 200) tail += "/0";
    return tail.substr(0, 200);
  }());
}

TEST(JsonPlace, PutsThePlaceBeforeTheParsersWords) {
  EXPECT_EQ(engine::describeJsonError("{\"a\": 1e400}", "[json.exception.out_of_range.406] number overflow parsing '1e400'"),
            "line 1, at /a: number overflow parsing '1e400'");
  // Valid text (a message about its depth): left as it is.
  EXPECT_EQ(engine::describeJsonError("[[]]", "line 1: nested deeper than 256 levels"), "line 1: nested deeper than 256 levels");
}

// The nesting bound counts brackets outside texts only, escaped quotes and all, and names the
// line where the text first goes too deep.
TEST(JsonPlace, TheNestingBoundSkipsTextsAndNamesTheLine) {
  const std::string deep(300, '[');
  struct Case {
    std::string text, error;  // "" when it parses
  } cases[] = {
      {"{\"a\": \"" + deep + "\"}", ""},
      {"{\"a\": \"\\\"" + deep + "\\\"\"}", ""},                // \" inside the text
      {"{\"a\": \"x\\\\\", \"b\": " + deep + "}", "line 1: nested deeper than 256 levels"},  // \\ ends it
      {"{\n\"a\": 1,\n\"b\":\n" + deep + "}", "line 4: nested deeper than 256 levels"},
  };
  for (const Case& c : cases) {
    nlohmann::json out;
    std::string error;
    const bool parsed = engine::parseJson(c.text, out, error);
    if (c.error.empty()) {
      EXPECT_TRUE(parsed) << c.text.substr(0, 20) << ": " << error;
    } else {
      EXPECT_EQ(error, c.error) << c.text.substr(0, 20);
    }
  }
}

// The parser reads the text without its blanks between tokens: what it reads must be what was
// written (blanks inside texts kept, tokens never run together), and a fault names the line and
// column of the text as written.
TEST(JsonPlace, BlanksBetweenTokensChangeNothing) {
  struct Case {
    std::string text;
    nlohmann::json value;  // null: the text is not JSON
  } cases[] = {
      {"{\n  \"a b\" :\t[ 1 ,\r\n 2.5e1 ]\n}\n", nlohmann::json{{"a b", {1, 25.0}}}},
      {"[ \"  two  blanks \\\" quoted  \" , true , null ]", nlohmann::json{"  two  blanks \" quoted  ", true, nullptr}},
      {"[\"a\\\\\" , \"b\"]", nlohmann::json{"a\\", "b"}},  // \\ ends the first text
      {"  \"only a text\"  ", "only a text"},
      {"[1 2]", nullptr},
      {"[1\n2]", nullptr},
      {"[tr ue]", nullptr},
      {"[- 1]", nullptr},
      {"{\"a\": 1 \"b\": 2}", nullptr},
      {"[\"unterminated  ", nullptr},
  };
  for (const Case& c : cases) {
    nlohmann::json out;
    std::string error;
    const bool parsed = engine::parseJson(c.text, out, error);
    EXPECT_EQ(parsed, !c.value.is_null()) << c.text << ": " << error;
    if (parsed) {
      EXPECT_EQ(out, c.value) << c.text;
    }
  }
  nlohmann::json out;
  std::string error;
  ASSERT_FALSE(engine::parseJson("{\n  \"a\": 1,\n  \"b\": [1,\n        x]\n}", out, error));
  EXPECT_NE(error.find("line 4, column 9"), std::string::npos) << error;
}

}  // namespace
