/*
 * Builds the answers of queries, prints them and compares them with the wanted tokens of a script.
 * Each factory fills the field that fits its kind and a display text; matches() then picks the
 * comparison by kind and reads the field, not the display, so rounding in print does not affect a
 * result. Numbers inside JSON go through the same near() as plain ones.
 */
#include "app/DriverValues.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace app {

namespace {

// The whole token has to be one finite number: "12x" stops short of the end, "inf" parses but is
// not finite, and an empty token or a leading plus sign is refused by from_chars.
bool asNumber(const Token& t, double& out) {
  if (t.text == "true") { out = 1; return true; }
  if (t.text == "false") { out = 0; return true; }
  const char* b = t.text.data();
  const char* e = b + t.text.size();
  auto [p, ec] = std::from_chars(b, e, out);
  return ec == std::errc() && p == e && std::isfinite(out);
}

// The extra 1e-9 lets a difference of just 0.0005 pass when binary rounding puts it a hair above.
// NaN is near nothing.
bool near(double a, double b) { return std::fabs(a - b) <= kExpectTolerance + 1e-9; }

bool jsonMatches(const nlohmann::json& got, const nlohmann::json& want) {
  if (got.is_number() && want.is_number()) return near(got.get<double>(), want.get<double>());
  // This works one way: a got true matches a wanted 1, but a got 1 does not match a wanted true.
  if (got.is_boolean() && want.is_number()) return near(got.get<bool>() ? 1 : 0, want.get<double>());
  if (got.is_array() && want.is_array()) {
    if (got.size() != want.size()) return false;
    for (std::size_t i = 0; i < got.size(); ++i)
      if (!jsonMatches(got[i], want[i])) return false;
    return true;
  }
  if (got.is_object() && want.is_object()) {
    // With equal sizes, finding each got key in want proves that the key sets are the same,
    // whatever their order. The contains() test must stay first, as [] on a const object needs the
    // key to exist.
    if (got.size() != want.size()) return false;
    for (auto it = got.begin(); it != got.end(); ++it)
      if (!want.contains(it.key()) || !jsonMatches(it.value(), want[it.key()])) return false;
    return true;
  }
  return got == want;
}

}  // namespace

QueryValue QueryValue::number(double v, std::string display) {
  QueryValue q;
  q.kind = Kind::Numbers;
  q.numbers = {v};
  q.display = std::move(display);
  return q;
}

QueryValue QueryValue::numbers3(double x, double y, double z) {
  QueryValue q;
  q.kind = Kind::Numbers;
  q.numbers = {x, y, z};
  q.display = formatFloat(x) + " " + formatFloat(y) + " " + formatFloat(z);
  return q;
}

QueryValue QueryValue::quotedText(std::string s) {
  QueryValue q;
  q.kind = Kind::Text;
  // The display is made before s is moved from.
  q.display = quoteJson(s);
  q.text = std::move(s);
  return q;
}

QueryValue QueryValue::name(std::string s) {
  QueryValue q;
  q.kind = Kind::Name;
  q.display = s;
  q.text = std::move(s);
  return q;
}

QueryValue QueryValue::fromJson(nlohmann::json j) {
  QueryValue q;
  q.kind = Kind::Json;
  q.display = formatJson(j);
  q.json = std::move(j);
  return q;
}

// A position needs three separate tokens; a text, name or JSON value has to be a single token, so
// a text with spaces must be quoted.
bool matches(const QueryValue& got, const std::vector<Token>& want) {
  switch (got.kind) {
    case QueryValue::Kind::Numbers: {
      if (want.size() != got.numbers.size()) return false;
      for (std::size_t i = 0; i < want.size(); ++i) {
        double w = 0;
        if (!asNumber(want[i], w) || !near(got.numbers[i], w)) return false;
      }
      return true;
    }
    case QueryValue::Kind::Text:
    case QueryValue::Kind::Name:
      return want.size() == 1 && want.front().word() == got.text;
    case QueryValue::Kind::Json:
      return want.size() == 1 && jsonMatches(got.json, want.front().json());
  }
  return false;
}

// Tokens keep their quotes and escapes, but white space between them shrinks to one space.
std::string joinTokens(const std::vector<Token>& tokens) {
  std::string out;
  for (const auto& t : tokens) {
    if (!out.empty()) out += ' ';
    out += t.text;
  }
  return out;
}

std::string formatFloat(double v) {
  if (v == 0) return "0";  // no "-0"
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", v);
  return buf;
}

std::string formatFixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  // "-0.0000" reads as a different value to a person; it is zero.
  if (s.front() == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

std::string quoteJson(const std::string& s) {
  // Invalid UTF-8 becomes the replacement character, where the default handler would throw.
  return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Walks lists and objects itself so that floats at any depth get the short form: [0.30000001,2.0]
// prints as [0.3,2].
std::string formatJson(const nlohmann::json& j) {
  if (j.is_number_float()) return formatFloat(j.get<double>());
  if (j.is_string()) return quoteJson(j.get<std::string>());
  if (j.is_array()) {
    std::string out = "[";
    for (std::size_t i = 0; i < j.size(); ++i) out.append(i ? "," : "").append(formatJson(j[i]));
    return out + "]";
  }
  if (j.is_object()) {
    std::string out = "{";
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
      out.append(first ? "" : ",").append(quoteJson(it.key())).append(":").append(formatJson(it.value()));
      first = false;
    }
    return out + "}";
  }
  return j.dump();
}

}  // namespace app
