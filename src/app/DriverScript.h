#pragma once
// Reading a driver script: lines streamed one at a time (a script may be longer than memory
// likes), each split into tokens. A token is a run of characters up to white space, where
// "double quoted" parts may hold spaces (JSON escapes inside), and a token that starts with [ or {
// runs to its balanced closing bracket (a JSON list or object, spaces and all).
#include <cstddef>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

// Text as a message shows it: control characters, DEL, C1 controls and U+FEFF written out
// (\t, \n, \r, \x00, \u0085, \ufeff), since a terminal hides or obeys them and a C string
// stops at a NUL. Nothing else changes, so it can run twice over the same text.
std::string visible(std::string_view text);

// How much of a script's own text a message echoes.
constexpr std::size_t kEchoBytes = 200;
// A token or line as a message echoes it: visible, and past kEchoBytes cut at a character
// boundary and ended with "…".
std::string echo(std::string_view text);

// A bad script line; the message says what is wrong (the driver adds file and line). Every
// message is made visible here, so no handler can hide a byte of what it echoes.
struct ScriptError : std::runtime_error {
  explicit ScriptError(const std::string& what) : std::runtime_error(visible(what)) {}
};

struct Token {
  std::string text;  // exactly as written
  // A whole-token JSON string ("Hi there") decoded; a bare word is itself.
  std::string word() const;
  bool quoted() const { return !text.empty() && text.front() == '"'; }
  // The token as a JSON value; a bare word that is no JSON becomes a JSON string.
  nlohmann::json json() const;
};

struct ScriptLine {
  int number = 0;  // from 1
  std::string file;  // the included file it comes from; "" for the script itself
  std::string text;
  std::vector<Token> tokens;  // empty for blank lines and comments
  const std::string& command() const { return tokens.front().text; }
  std::size_t argCount() const { return tokens.empty() ? 0 : tokens.size() - 1; }
};

// Splits one line; throws ScriptError for an unterminated quote or bracket.
std::vector<Token> tokenize(std::string_view line);

// Whether the bytes are well-formed UTF-8.
bool validUtf8(std::string_view bytes);

// Streams a script: one line in memory at a time. Lines end at \n (a \r before it is dropped);
// a UTF-8 byte order mark at the start of the script is skipped.
class ScriptReader {
 public:
  static constexpr std::size_t kMaxLineBytes = 1 << 20;
  explicit ScriptReader(std::istream& in) : in_(in) {}
  // The next line with its tokens (blank and comment lines come back with no tokens), or
  // nothing at the end. Throws ScriptError for a line that is too long, not UTF-8, or does not
  // split (lineNumber() is then that line's).
  std::optional<ScriptLine> next();
  int lineNumber() const { return number_; }

 private:
  std::istream& in_;
  int number_ = 0;
};

// Number parsing for arguments: whole strings only, with the range in the message.
long long parseInteger(const Token& t, std::string_view what, long long min, long long max);
double parseNumber(const Token& t, std::string_view what, double min, double max);

}  // namespace app
