/*
 * Reads script text and turns it into tokens and checked numbers. ScriptReader::next takes one
 * line, cleans and checks it, and calls tokenize unless the line is blank or a comment. Tokens
 * keep their source text, quotes included, and are decoded later by word, json, parseInteger or
 * parseNumber, depending on what the command needs. Bad input raises ScriptError, with the
 * offending text passed through echo to keep the message short and printable.
 */
#include "app/DriverScript.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <streambuf>

namespace app {

namespace {

// The length of the UTF-8 sequence that starts with this byte (1 for a stray byte).
std::size_t sequenceLength(unsigned char c) {
  if (c >= 0xF0 && c < 0xF8) return 4;
  // Bytes from 0xF8 up fail the test above and end here as 1, as do the continuation bytes 0x80 to
  // 0xBF at the last return.
  if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
  if (c >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::string visible(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    char buf[8];
    if (c == '\t') out += "\\t";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c < 0x20 || c == 0x7F) {
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(s[i + 1]) <= 0x9F) {
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned char>(s[++i]));
      out += buf;
    } else if (s.substr(i, 3) == "\xEF\xBB\xBF") {
      out += "\\ufeff";
      // Two more bytes here and one from the loop skip the whole three-byte mark.
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string echo(std::string_view s) {
  if (s.size() <= kEchoBytes) return visible(s);
  std::size_t cut = 0;
  while (cut < s.size()) {
    const std::size_t next = cut + sequenceLength(static_cast<unsigned char>(s[cut]));
    // Stops before a sequence that would cross the limit, so no character is cut in half. The
    // limit counts source bytes; the escapes added by visible can make the result longer.
    if (next > kEchoBytes) break;
    cut = next;
  }
  return visible(s.substr(0, cut)) + "\u2026";
}

std::string Token::word() const {
  if (!quoted()) return text;
  // The false argument makes a failed parse return a discarded value instead of throwing. That
  // value is not a string, so text such as "a"b ends in the ScriptError below.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_string()) throw ScriptError("bad quoted text " + echo(text));
  return j.get<std::string>();
}

nlohmann::json Token::json() const {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_discarded()) return j;
  // Text that starts out as JSON must parse. Other text falls back to a plain string: 12 gives a
  // number, true a flag, hero the string hero. front() needs text that is not empty, which
  // tokenize ensures.
  if (quoted() || text.front() == '[' || text.front() == '{') throw ScriptError("bad JSON value " + echo(text));
  return text;
}

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// From a '"' at pos, the index just past the closing quote; npos when unterminated.
std::size_t skipString(std::string_view s, std::size_t pos) {
  for (std::size_t i = pos + 1; i < s.size(); ++i) {
    // Skips the escaped character, so \" does not close the string.
    if (s[i] == '\\') ++i;
    else if (s[i] == '"') return i + 1;
  }
  return std::string_view::npos;
}

// From a '[' or '{' at pos, the index just past its balanced closing bracket; npos when open.
std::size_t skipBrackets(std::string_view s, std::size_t pos) {
  // One count serves both bracket kinds; whether they pair up correctly is left to the JSON parse.
  // Strings are skipped whole, so a bracket inside quotes does not count.
  int depth = 0;
  for (std::size_t i = pos; i < s.size();) {
    const char c = s[i];
    if (c == '"') {
      i = skipString(s, i);
      if (i == std::string_view::npos) return i;
      continue;
    }
    if (c == '[' || c == '{') ++depth;
    if (c == ']' || c == '}') {
      if (--depth == 0) return i + 1;
    }
    ++i;
  }
  return std::string_view::npos;
}

}  // namespace

std::vector<Token> tokenize(std::string_view line) {
  std::vector<Token> out;
  std::size_t i = 0;
  while (i < line.size()) {
    if (isSpace(line[i])) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    if (line[i] == '[' || line[i] == '{') {
      i = skipBrackets(line, i);
      if (i == std::string_view::npos) throw ScriptError("unclosed " + std::string(1, line[start]) + " in: " + echo(line.substr(start)));
    }
    // Goes on to the next space outside quotes, so key="a b" is one token, and text that touches a
    // closing bracket stays in the same token.
    while (i < line.size() && !isSpace(line[i])) {
      if (line[i] == '"') {
        const std::size_t end = skipString(line, i);
        if (end == std::string_view::npos) throw ScriptError("unterminated quote in: " + echo(line.substr(start)));
        i = end;
      } else {
        ++i;
      }
    }
    out.push_back(Token{std::string(line.substr(start, i - start))});
  }
  return out;
}

bool validUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) { ++i; continue; }
    if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; }
    else return false;
    if (i + len > s.size()) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not text.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

std::optional<ScriptLine> ScriptReader::next() {
  std::streambuf* buf = in_.rdbuf();
  if (!buf) return std::nullopt;
  std::string text;
  bool any = false;
  bool tooLong = false;
  for (;;) {
    const int c = buf->sbumpc();
    // Checked before any is set, so a last line without a newline is still returned, while a final
    // newline adds no empty line.
    if (c == std::char_traits<char>::eof()) break;
    any = true;
    if (c == '\n') break;
    if (text.size() < kMaxLineBytes) text.push_back(static_cast<char>(c));
    else tooLong = true;  // keep reading to the line's end so the count stays right
  }
  if (!any) return std::nullopt;
  ScriptLine line;
  // Counted before the checks that throw, and after the whole line has been consumed, so the
  // number belongs to the bad line and another call would start on the next one.
  line.number = ++number_;
  // Editors on some systems start a UTF-8 file with a byte order mark; it is no command.
  if (line.number == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  if (tooLong) throw ScriptError("the line is longer than " + std::to_string(kMaxLineBytes) + " bytes");
  if (!text.empty() && text.back() == '\r') text.pop_back();
  if (!validUtf8(text)) throw ScriptError("the line is not UTF-8 text");
  std::size_t first = text.find_first_not_of(" \t");
  // A comment line is not tokenized, so an open quote or bracket in it raises no error.
  if (first != std::string::npos && text[first] != '#') {
    line.tokens = tokenize(text);
  }
  line.text = std::move(text);
  return line;
}

long long parseInteger(const Token& t, std::string_view what, long long min, long long max) {
  long long v = 0;
  const char* b = t.text.data();
  const char* e = b + t.text.size();
  auto [p, ec] = std::from_chars(b, e, v);
  // The whole token must be used up: 12x stops early and fails, as do +5, an empty text and a
  // value too big for long long. Both bounds are allowed values.
  if (ec != std::errc() || p != e || v < min || v > max)
    throw ScriptError(std::string(what) + " must be a whole number from " + std::to_string(min) + " to " +
                      std::to_string(max) + ", got " + echo(t.text));
  return v;
}

double parseNumber(const Token& t, std::string_view what, double min, double max) {
  double v = 0;
  const char* b = t.text.data();
  const char* e = b + t.text.size();
  auto [p, ec] = std::from_chars(b, e, v);
  // from_chars accepts inf and nan, and nan would pass both range comparisons, so isfinite has to
  // turn them away.
  if (ec != std::errc() || p != e || !std::isfinite(v) || v < min || v > max) {
    char range[96];
    std::snprintf(range, sizeof range, " must be a number from %g to %g, got ", min, max);
    throw ScriptError(std::string(what) + range + echo(t.text));
  }
  return v;
}

}  // namespace app
