/*
 * Turns block lines into the turns a script asks for. A LineSource hands out lines, readBlock
 * gathers those up to the matching end, blockTurns makes one Binding per turn from the opening
 * line, and substitute puts values into a line and splits it again. Streamed lines and lines held
 * in memory share one interface, so a nested block is read the same way as an outer one. readBlock
 * expects the opening line to have been taken from the source already.
 */
#include "app/DriverFlow.h"

namespace app {

namespace {
// The most turns one block may run, as one `frames` may run at most so many frames.
constexpr long long kMaxTurns = 10'000'000;
}  // namespace

std::optional<ScriptLine> ReaderSource::next() {
  auto line = reader_.next();
  if (line) line->file = file_;
  return line;
}

std::optional<ScriptLine> BodySource::next() {
  // lines_ is a reference, so the vector must outlive this source and stay unchanged while it is
  // read.
  if (at_ >= lines_.size()) return std::nullopt;
  const ScriptLine& line = lines_[at_++];
  // Keeps the number the line had in its script, not its index in the body, so lineNumber() still
  // points at the right place on each turn.
  number_ = line.number;
  return line;
}

bool opensBlock(const std::string& command) { return command == "repeat" || command == "for"; }

std::optional<std::vector<ScriptLine>> readBlock(LineSource& source) {
  std::vector<ScriptLine> body;
  int depth = 1;
  for (;;) {
    std::optional<ScriptLine> line = source.next();
    if (!line) return std::nullopt;
    if (!line->tokens.empty()) {
      // depth starts at 1 for the block already opened. For repeat, end, end it goes 2, 1, 0: the
      // inner end stays in the body, the last one returns and is left out.
      if (opensBlock(line->command())) ++depth;
      else if (line->command() == "end" && --depth == 0) return body;
    }
    body.push_back(std::move(*line));
  }
}

bool validName(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    // A digit may not come first: a1 passes, 1a does not.
    if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
  }
  return true;
}

std::vector<Binding> blockTurns(const ScriptLine& opening) {
  const auto& t = opening.tokens;
  std::vector<Binding> turns;
  if (opening.command() == "repeat") {
    if (t.size() != 2) throw ScriptError("repeat takes 1 argument, got " + std::to_string(t.size() - 1) + " (usage: repeat N)");
    // Each turn is an empty Binding, so repeat 3 gives three turns that set no name and repeat 0
    // gives none.
    turns.resize(static_cast<std::size_t>(parseInteger(t[1], "repeat: N", 0, kMaxTurns)));
    return turns;
  }
  // for NAME... in VALUE... | for NAME from A to B
  std::size_t cut = 1;
  while (cut < t.size() && t[cut].text != "in" && t[cut].text != "from") ++cut;
  // cut stops at the first in or from. A cut of 1 means no name stands before it; a cut at the
  // size means neither word was found.
  if (cut == 1 || cut == t.size())
    throw ScriptError("for: expected for NAME in VALUE..., for NAME... in VALUE... or for NAME from A to B");
  std::vector<std::string> names;
  for (std::size_t i = 1; i < cut; ++i) {
    if (!validName(t[i].text)) throw ScriptError("for: " + echo(t[i].text) + " is no name (letters, digits and _)");
    names.push_back(t[i].text);
  }
  if (t[cut].text == "from") {
    if (names.size() != 1 || t.size() != cut + 4 || t[cut + 2].text != "to")
      throw ScriptError("for: expected for NAME from A to B");
    const long long a = parseInteger(t[cut + 1], "for: A", -kMaxTurns, kMaxTurns);
    const long long b = parseInteger(t[cut + 3], "for: B", -kMaxTurns, kMaxTurns);
    const long long step = a <= b ? 1 : -1;
    // Both ends are included and the order sets the direction: 3 to 1 gives 3, 2, 1, and 2 to 2
    // gives one turn. The test follows the push so that b gets its turn too.
    for (long long v = a;; v += step) {
      turns.push_back({{names[0], std::to_string(v)}});
      if (v == b) break;
    }
    return turns;
  }
  const std::size_t values = t.size() - cut - 1;
  // For a b in 1 2 3 4, cut is 3 and values is 8 - 3 - 1 = 4, which makes two rows. No values at
  // all also passes and gives no turns.
  if (values % names.size() != 0)
    throw ScriptError("for: " + std::to_string(values) + " values do not make rows of " + std::to_string(names.size()) +
                      " (one value per name in each row)");
  for (std::size_t at = cut + 1; at < t.size(); at += names.size()) {
    Binding row;
    for (std::size_t k = 0; k < names.size(); ++k) row.emplace_back(names[k], t[at + k].text);
    turns.push_back(std::move(row));
  }
  return turns;
}

ScriptLine substitute(const ScriptLine& line, const std::map<std::string, std::string>& values) {
  if (line.text.find("${") == std::string::npos) return line;
  std::string text;
  std::size_t i = 0;
  while (i < line.text.size()) {
    const std::size_t open = line.text.find("${", i);
    if (open == std::string::npos) {
      text.append(line.text, i, std::string::npos);
      break;
    }
    const std::size_t close = line.text.find('}', open + 2);
    if (close == std::string::npos) throw ScriptError("${ without its closing }");
    const std::string name = line.text.substr(open + 2, close - open - 2);
    const auto it = values.find(name);
    if (it == values.end()) {
      std::string known;
      for (const auto& [n, v] : values) known += (known.empty() ? "" : ", ") + n;
      throw ScriptError("${" + echo(name) + "} has no value (set it with let" +
                        (known.empty() ? "; none is set)" : "; set: " + known + ")"));
    }
    text.append(line.text, i, open - i).append(it->second);
    // Goes on after the brace in the source line, so a ${ inside an inserted value is not replaced
    // again.
    i = close + 1;
  }
  ScriptLine out = line;
  // Splitting after the replacement lets a value with spaces become several tokens. It must come
  // before text is moved away below.
  out.tokens = tokenize(text);
  out.text = std::move(text);
  return out;
}

}  // namespace app
