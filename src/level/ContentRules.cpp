/*
 * Checks parsed content JSON against the limits of the header and the question counts of the level
 * table, and returns the faults as a list instead of throwing. A check works inwards: it finds the
 * part's list, compares its length, then looks at the entries. A fault in a container stops the
 * deeper steps, while faults among the entries pile up. The checks for one part and for a whole
 * file share these helpers; the whole-file checks add unknown level keys and, for a language file,
 * the text lengths.
 */
#include "level/ContentRules.h"

#include "engine/core/Utf16.h"
#include "game/Languages.h"
#include "level/LevelTable.h"

namespace game::content {

using nlohmann::json;

namespace {

constexpr const char* kEntryKeys[] = {"q", "a1", "a2"};

std::string levelRange() { return "allowed 1 to " + std::to_string(kLevelCount); }

bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// The part's list inside a file: file["interview"] or file["levels"]["N"]; nullptr with the
// problem when it is not there.
const json* partList(const json& file, Part part, Problems& out) {
  if (!file.is_object()) {
    out.push_back({"file", std::string("expected an object, got ") + file.type_name()});
    return nullptr;
  }
  // A level number the table does not have arrives with 0 questions. It is refused here, before
  // its list could be compared with a count of 0. The interview passes because its count does not
  // come from the table.
  if (!part.isInterview() && part.questions == 0) {
    out.push_back({part.name(), "no such level, " + levelRange()});
    return nullptr;
  }
  const json* list = nullptr;
  if (part.isInterview()) {
    // contains() comes first: reading a missing key through a const json with [] is undefined in
    // nlohmann::json.
    if (file.contains("interview")) list = &file["interview"];
  } else if (!file.contains("levels") || !file["levels"].is_object()) {
    out.push_back({"levels", "missing, or not an object keyed by level number"});
    return nullptr;
  } else if (file["levels"].contains(std::to_string(part.level))) {
    list = &file["levels"][std::to_string(part.level)];
  }
  if (!list) out.push_back({part.name(), "missing"});
  return list;
}

// False means only that there is no list to walk. A wrong length is reported but still returns
// true, so with 3 entries where 4 are allowed the caller goes on to check those 3.
bool countIs(const json& list, Part part, const char* noun, Problems& out) {
  if (!list.is_array()) {
    out.push_back({part.name(), std::string("expected a list of ") + noun + ", got " + list.type_name()});
    return false;
  }
  if (static_cast<int>(list.size()) != part.questions)
    out.push_back({part.name(), std::to_string(list.size()) + " " + noun + ", allowed exactly " +
                                    std::to_string(part.questions)});
  return true;
}

// Indexes count from 0 and messages from 1: index 2 of level 7 reads "level 7, question 3".
std::string questionAt(Part part, std::size_t i) { return part.name() + ", question " + std::to_string(i + 1); }

void checkLanguageField(const json& file, std::string_view code, Problems& out) {
  // Silent on a non-object, because partList reports that fault for the same file.
  if (!file.is_object()) return;
  const std::string allowed = "allowed \"" + std::string(code) + "\" (the file's name)";
  if (!file.contains("language")) out.push_back({"language", "missing, " + allowed});
  else if (!file["language"].is_string() || file["language"].get<std::string>() != code)
    out.push_back({"language", file["language"].dump() + ", " + allowed});
}

// Each entry an object with the three texts; the texts are handed to `text` when present.
template <class TextCheck>
void checkEntries(const json& list, Part part, Problems& out, TextCheck text) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string at = questionAt(part, i);
    if (!list[i].is_object()) {
      out.push_back({at, "expected an object with q, a1, a2"});
      continue;
    }
    // A key gets at most one structural fault. The callback runs last, so it can rely on a text
    // that is present, is a string and is not blank.
    for (const char* key : kEntryKeys) {
      const std::string where = at + ", " + key;
      if (!list[i].contains(key)) out.push_back({where, "missing"});
      else if (!list[i][key].is_string()) out.push_back({where, std::string("expected a text, got ") + list[i][key].type_name()});
      else if (blank(list[i][key].get_ref<const std::string&>())) out.push_back({where, "empty"});
      else text(where, key, list[i][key].get_ref<const std::string&>());
    }
  }
}

void checkUnknownLevels(const json& file, Problems& out) {
  // A missing "levels" object is left to partList and partsOf, which name it themselves.
  if (!file.is_object() || !file.contains("levels") || !file["levels"].is_object()) return;
  for (auto it = file["levels"].begin(); it != file["levels"].end(); ++it) {
    const std::string& key = it.key();
    bool known = false;
    // Keys are compared as text, not as numbers, so "07" is an unknown level although "7" is a
    // known one.
    for (int n = 1; n <= kLevelCount && !known; ++n) known = key == std::to_string(n);
    if (!known) out.push_back({"level " + key, "no such level, " + levelRange()});
  }
}

void append(Problems& to, Problems more) { to.insert(to.end(), more.begin(), more.end()); }

// The parts a whole file holds: the interview, and the levels when there is a "levels" object
// (its absence is one fault, not thirty-nine).
std::vector<Part> partsOf(const json& file, const LevelTable& table, Problems& out) {
  std::vector<Part> parts = {Part::interview()};
  if (!file.contains("levels") || !file["levels"].is_object()) {
    out.push_back({"levels", "missing, or not an object keyed by level number"});
    return parts;
  }
  for (int n = 1; n <= kLevelCount; ++n) parts.push_back(Part::ofLevel(table, n));
  return parts;
}

}  // namespace

const std::vector<std::string>& languageCodes() {
  // Built on the first call and kept, so the returned reference stays valid between calls.
  static const std::vector<std::string> codes = [] {
    std::vector<std::string> out;
    for (const Language& l : languages()) out.emplace_back(l.code);
    return out;
  }();
  return codes;
}

bool isWide(std::string_view code) { return code == "ja" || code == "zh" || code == "ko"; }

// Adding 1 before halving rounds an odd limit up: for "ja" 80 becomes 40 and 41 becomes 21.
int scaledLimit(int units, std::string_view code) { return isWide(code) ? (units + 1) / 2 : units; }

Part Part::ofLevel(const LevelTable& table, int level) {
  // Numbers below 1 never reach the table. They get 0 questions, like a number without a row,
  // which is how callers recognise a bad level.
  const LevelRow* row = level >= 1 ? table.row(level) : nullptr;
  return {level, row ? row->questions : 0};
}

std::string Part::name() const { return isInterview() ? "interview" : "level " + std::to_string(level); }

Problems checkRightAnswers(const json& answers, Part part) {
  Problems out;
  const json* list = partList(answers, part, out);
  if (!list || !countIs(*list, part, "right answers", out)) return out;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const json& v = (*list)[i];
    // The type test must come first, since get<long long>() throws on a string. A value of 1.0 or
    // "1" is refused too: neither is stored as an integer.
    const bool ok = v.is_number_integer() && v.get<long long>() >= kRightAnswerMin && v.get<long long>() <= kRightAnswerMax;
    if (!ok)
      out.push_back({questionAt(part, i), "right answer " + v.dump() + ", allowed " + std::to_string(kRightAnswerMin) +
                                              " or " + std::to_string(kRightAnswerMax)});
  }
  return out;
}

Problems checkTexts(const json& languageFile, std::string_view code, Part part) {
  Problems out;
  // A wrong "language" does not stop the check, so it is reported together with the faults of the
  // part.
  checkLanguageField(languageFile, code, out);
  const json* list = partList(languageFile, part, out);
  // The callback does nothing: lengths are not judged here, so a text that is too long does not
  // fail a loading scene.
  if (list && countIs(*list, part, "questions", out)) checkEntries(*list, part, out, [](auto&&...) {});
  return out;
}

Problems checkDots(Part level, int dots) {
  if (level.questions == 0) return {{level.name(), "no such level, " + levelRange()}};
  if (dots == level.questions) return {};
  return {{"DOTS", std::to_string(dots) + ", allowed " + std::to_string(level.questions) +
                       " (one dot per question of " + level.name() + ")"}};
}

Problems checkAnswersFile(const json& answers, const LevelTable& table) {
  // Returns at once, or each part would repeat the same fault.
  if (!answers.is_object()) return {{"file", std::string("expected an object, got ") + answers.type_name()}};
  Problems out;
  checkUnknownLevels(answers, out);
  for (const Part& part : partsOf(answers, table, out)) append(out, checkRightAnswers(answers, part));
  return out;
}

Problems checkLanguageFile(const json& file, std::string_view code, const LevelTable& table) {
  if (!file.is_object()) return {{"file", std::string("expected an object, got ") + file.type_name()}};
  Problems out;
  checkLanguageField(file, code, out);
  checkUnknownLevels(file, out);
  // The lower limit is scaled as well: for "ko" a question has 6 to 40 units and an answer at most
  // 20.
  const int qMin = scaledLimit(kQuestionMinUnits, code), qMax = scaledLimit(kQuestionMaxUnits, code);
  const int aMax = scaledLimit(kAnswerMaxUnits, code);
  auto lengths = [&](const std::string& where, const std::string& key, const std::string& text) {
    const int units = engine::utf16Length(text);
    const int limit = key == "q" ? qMax : aMax;
    if (units > limit) out.push_back({where, std::to_string(units) + " units, limit " + std::to_string(limit) + ": " + text});
    // Only questions have a minimum length. A short answer is allowed, and a blank one was stopped
    // by checkEntries.
    if (key == "q" && units < qMin)
      out.push_back({where, std::to_string(units) + " units, at least " + std::to_string(qMin) + ": " + text});
  };
  for (const Part& part : partsOf(file, table, out)) {
    const json* list = partList(file, part, out);
    if (list && countIs(*list, part, "questions", out)) checkEntries(*list, part, out, lengths);
  }
  return out;
}

std::string describe(const std::string& file, const Problems& problems) {
  constexpr std::size_t kShown = 3;
  std::string s = file + ": ";
  // With 5 problems the first 3 are written out, followed by "; and 2 more".
  for (std::size_t i = 0; i < problems.size() && i < kShown; ++i) s += (i ? "; " : "") + problems[i].text();
  if (problems.size() > kShown) s += "; and " + std::to_string(problems.size() - kShown) + " more";
  return s;
}

}  // namespace game::content
