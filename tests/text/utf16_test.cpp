#include <gtest/gtest.h>

#include "engine/core/Utf16.h"

using engine::utf16Length;
using engine::utf16Prefix;

TEST(Utf16, LengthCountsSurrogatePairsTwice) {
  struct Case {
    const char* text;
    int units;
  };
  const Case cases[] = {
      {"", 0},
      {"hello", 5},
      {"日本語", 3},
      {"مرحبا", 5},
      {"e\u0301", 2},                       // combining acute: its own unit
      {"\U0001F600", 2},                    // one emoji, a surrogate pair
      {"\U0001F468\u200D\U0001F469", 5},    // two emoji joined by ZWJ
      {"\U00020BB7野家", 4},                // a Han character outside the BMP
      {"a\xFF" "b", 3},                     // a broken byte is one replacement character
  };
  for (const Case& c : cases) EXPECT_EQ(utf16Length(c.text), c.units) << c.text;
}

TEST(Utf16, PrefixTakesWholeCodePointsOnly) {
  struct Case {
    const char* text;
    int units;
    const char* prefix;
  };
  const Case cases[] = {
      {"hello", 0, ""},
      {"hello", -3, ""},
      {"hello", 3, "hel"},
      {"hello", 99, "hello"},
      {"日本語", 2, "日本"},
      {"مرحبا", 2, "مر"},
      {"e\u0301x", 1, "e"},                    // the typewriter may show a base before its mark
      {"e\u0301x", 2, "e\u0301"},
      {"a\U0001F600b", 2, "a"},                // the cut would split the pair: stop before it
      {"a\U0001F600b", 3, "a\U0001F600"},
      {"\U0001F600", 1, ""},
      {"a\xFF" "b", 2, "a\uFFFD"},             // output is always valid UTF-8
  };
  for (const Case& c : cases)
    EXPECT_EQ(utf16Prefix(c.text, c.units), c.prefix) << c.text << " @" << c.units;
  // Written into a buffer that holds an older, longer text: only the prefix remains.
  std::string buffer = "a much longer text from the question before";
  for (const Case& c : cases) {
    engine::utf16PrefixInto(buffer, c.text, c.units);
    EXPECT_EQ(buffer, c.prefix) << c.text << " @" << c.units;
  }
}

TEST(Utf16, EveryPrefixLengthIsAtMostTheUnitsAsked) {
  const std::string text = "Xin chào 👋 日本 مرحبا 🇻🇳!";
  const int total = utf16Length(text);
  int previous = 0;
  for (int units = 0; units <= total; ++units) {
    const int got = utf16Length(utf16Prefix(text, units));
    EXPECT_LE(got, units);
    EXPECT_GE(got, units - 1);  // at most the lead half of one pair is held back
    EXPECT_GE(got, previous);
    previous = got;
  }
  EXPECT_EQ(utf16Prefix(text, total), text);
}
