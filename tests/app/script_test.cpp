// Splitting script lines into tokens and reading scripts line by line.
#include <gtest/gtest.h>

#include <sstream>

#include "app/DriverScript.h"

using namespace app;

namespace {

// Checks how script text is read, without an app or a scene. ScriptReader takes numbered lines
// from a stream, tokenize splits a line, and Token, parseInteger and parseNumber turn the pieces
// into words, JSON values and checked numbers. Malformed input raises ScriptError, whose message
// shows control characters as escapes; visible and echo are tested for that. texts() reduces
// tokens to their raw text so that they can be compared with plain strings.
std::vector<std::string> texts(std::string_view line) {
  std::vector<std::string> out;
  for (const auto& t : tokenize(line)) out.push_back(t.text);
  return out;
}

TEST(ScriptTokens, SplitsWordsQuotesAndJson) {
  // Blanks split a line just outside quotes and brackets, and tokens keep their quotes and escapes
  // as written. A bracket inside quotes closes nothing, so "a]b" stays one token.
  struct Case {
    std::string line;
    std::vector<std::string> tokens;
  } cases[] = {
      {"frames 10", {"frames", "10"}},
      {"  tap\tCanvas/Play  ", {"tap", "Canvas/Play"}},
      {R"(expect text Canvas/Title "Hello, \"you\"")", {"expect", "text", "Canvas/Title", R"("Hello, \"you\"")"}},
      {R"(tap Canvas/"Settings Panel"/Close)", {"tap", R"(Canvas/"Settings Panel"/Close)"}},
      {R"(set Level8.List [1, "a b", [2, 3]])", {"set", "Level8.List", R"([1, "a b", [2, 3]])"}},
      {R"(ads impression u1 {"revenue": 0.5, "network": "x y"})", {"ads", "impression", "u1", R"({"revenue": 0.5, "network": "x y"})"}},
      {R"(expect seen "a]b")", {"expect", "seen", R"("a]b")"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(texts(c.line), c.tokens) << c.line;
}

TEST(ScriptTokens, RefusesOpenQuotesAndBrackets) {
  for (const char* line : {R"(expect text A "open)", "set A.b [1, 2", R"(set A.b {"k": "v)", R"(tap A/"B)"})
    EXPECT_THROW(tokenize(line), ScriptError) << line;
}

TEST(ScriptTokens, WordsAndJsonValues) {
  EXPECT_EQ(Token{R"("a \"b\" \u00e9")"}.word(), "a \"b\" \xC3\xA9");
  EXPECT_EQ(Token{"Idle"}.word(), "Idle");
  // Text that is not JSON falls back to a string if it is a bare word; an opened bracket as in [1,
  // is refused instead.
  EXPECT_EQ(Token{"12"}.json(), 12);
  EXPECT_EQ(Token{"heart"}.json(), "heart");  // a bare word is a string
  EXPECT_EQ(Token{"[1,2]"}.json(), nlohmann::json::array({1, 2}));
  EXPECT_THROW(Token{"[1,"}.json(), ScriptError);
  EXPECT_THROW(Token{R"("\x")"}.word(), ScriptError);
}

TEST(ScriptReader, StreamsLinesWithNumbers) {
  std::istringstream in("frames 1\r\n\n# a comment\n   # indented comment\nwait 0.5");
  ScriptReader r(in);
  std::vector<std::pair<int, std::size_t>> seen;  // number, token count
  while (auto l = r.next()) seen.emplace_back(l->number, l->tokens.size());
  // Blank and comment lines come back with no tokens, which keeps the numbers true to the input.
  // The last line counts without a line end.
  EXPECT_EQ(seen, (std::vector<std::pair<int, std::size_t>>{{1, 2}, {2, 0}, {3, 0}, {4, 0}, {5, 2}}));
}

TEST(ScriptReader, RefusesBadBytesAndHugeLinesNamingTheLine) {
  struct Case {
    std::string bytes;
    std::string message;
  } cases[] = {
      {"frames 1\ntap \xFF\n", "not UTF-8"},
      {"frames 1\ntap \xC0\xAF\n", "not UTF-8"},          // overlong '/'
      {"frames 1\ntap \xED\xA0\x80\n", "not UTF-8"},      // a surrogate
      {"frames 1\n" + std::string(ScriptReader::kMaxLineBytes + 10, 'a') + "\n", "longer than"},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.bytes);
    ScriptReader r(in);
    ASSERT_TRUE(r.next());
    try {
      r.next();
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_EQ(r.lineNumber(), 2);
    }
  }
  EXPECT_TRUE(validUtf8("caf\xC3\xA9 \xE4\xBD\xA0\xE5\xA5\xBD \xF0\x9F\x98\x80"));
}

TEST(ScriptNumbers, RangeAndFormAreChecked) {
  EXPECT_EQ(parseInteger(Token{"42"}, "frames: N", 0, 100), 42);
  // The range is inclusive, so 101 is the first value too high. The very long number must be
  // refused, not wrapped into range.
  for (const char* bad : {"-1", "101", "1e3", "4.5", "99999999999999999999999", "", "0x10"})
    EXPECT_THROW(parseInteger(Token{bad}, "frames: N", 0, 100), ScriptError) << bad;
  EXPECT_DOUBLE_EQ(parseNumber(Token{"4.5"}, "wait: S", 0, 10), 4.5);
  for (const char* bad : {"nan", "inf", "1e400", "-0.5", "11", "4,5"})
    EXPECT_THROW(parseNumber(Token{bad}, "wait: S", 0, 10), ScriptError) << bad;
}

TEST(ScriptEcho, ShowsControlsAndCutsLongTextAtACharacter) {
  // The length 10 is passed because the literal holds a NUL that would otherwise end the string.
  EXPECT_EQ(visible(std::string("a\0b\tc\x7f\x1b[1m", 10)), "a\\x00b\\tc\\x7f\\x1b[1m");
  EXPECT_EQ(visible("\xC2\x85 \xEF\xBB\xBF caf\xC3\xA9 \xC2\xA0!"), "\\u0085 \\ufeff caf\xC3\xA9 \xC2\xA0!");  // NBSP is text
  // Escaping twice changes nothing more, since backslashes are left as they are.
  EXPECT_EQ(visible(visible(std::string("\0", 1))), "\\x00");
  EXPECT_EQ(echo(std::string(kEchoBytes, 'a')), std::string(kEchoBytes, 'a'));
  // 199 bytes and a two-byte letter: the letter does not fit whole, so the cut comes before it.
  EXPECT_EQ(echo(std::string(kEchoBytes - 1, 'a') + "\xC3\xA9" + "zz"), std::string(kEchoBytes - 1, 'a') + "\xE2\x80\xA6");
  // A NUL in a message survives what() as a visible escape.
  EXPECT_STREQ(ScriptError(std::string("got 1\0", 6)).what(), "got 1\\x00");
}

TEST(ScriptReader, SkipsAByteOrderMarkOnTheFirstLineOnly) {
  // The literal is split after BF because the f of frames would otherwise be read as another hex
  // digit.
  std::istringstream in("\xEF\xBB\xBF" "frames 1\n\xEF\xBB\xBF" "frames 2\n");
  ScriptReader r(in);
  EXPECT_EQ(r.next()->command(), "frames");
  EXPECT_EQ(r.next()->command(), "\xEF\xBB\xBF" "frames");  // later ones are text, shown as \ufeff in messages
}

}  // namespace
