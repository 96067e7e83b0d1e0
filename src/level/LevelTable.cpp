/*
 * Turns the level JSON into a LevelTable, stopping at the first problem found. load fetches the
 * document; parse checks its sections, then reads the defaults, the rows and the interview in that
 * order, because a row starts as a copy of the defaults. Two field lists tie JSON keys to struct
 * members and their limits, so readFields serves both structs. The value readers return a problem
 * text, empty on success, to which their callers add the place in the file.
 */
#include "level/LevelTable.h"

#include <cstdio>
#include <set>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/JsonNumbers.h"
#include "engine/data/Assets.h"

namespace game {

namespace {

using nlohmann::json;

// One named field of a row: where it goes and what it may hold (numbers: lo to hi, inclusive).
template <class Row>
struct Field {
  const char* name;
  // The alternative held decides which reader readField uses. A further type here needs its own
  // branch there, since that function's last line takes whatever is left to be a double.
  std::variant<int Row::*, float Row::*, double Row::*, bool Row::*, Voice Row::*, std::string Row::*> member;
  double lo = 0, hi = 0;
  const std::vector<std::string>* (*choices)() = nullptr;  // the names a text field may hold
};

const std::vector<std::string>* placeChoices() { return &levelPlaces(); }
const std::vector<std::string>* outfitChoices() { return &levelOutfits(); }

constexpr double kMaxSeconds = 30;

// In the order docs/content.md lists them.
const std::vector<Field<LevelRow>> kLevelFields = {
    {"questions", &LevelRow::questions, 1, 10},
    {"startFill", &LevelRow::startFill, 1, 100},
    {"rightStep", &LevelRow::rightStep, 0, 100},
    {"rightStepIsStartFill", &LevelRow::rightStepIsStartFill},
    {"wrongStep", &LevelRow::wrongStep, 0, 100},
    {"nextQuestionAfter", &LevelRow::nextQuestionAfter, 0, kMaxSeconds},
    {"failedPanelAfter", &LevelRow::failedPanelAfter, 0, kMaxSeconds},
    {"questionVoice", &LevelRow::questionVoice},
    {"girlTalks", &LevelRow::girlTalks, 0, kMaxSeconds},
    {"replyVoice", &LevelRow::replyVoice},
    {"manTalks", &LevelRow::manTalks, 0, kMaxSeconds},
    {"happyAfter", &LevelRow::happyAfter, 0, kMaxSeconds},
    {"sadAfter", &LevelRow::sadAfter, 0, kMaxSeconds},
    {"happyLasts", &LevelRow::happyLasts, 0, kMaxSeconds},
    {"sadLasts", &LevelRow::sadLasts, 0, kMaxSeconds},
    {"place", &LevelRow::place, 0, 0, placeChoices},
    {"outfit", &LevelRow::outfit, 0, 0, outfitChoices},
};

struct Extra {
  const char* name;
  bool LevelRow::*member;
};

const std::vector<Extra> kExtras = {
    {"angryMarks", &LevelRow::angryMarks},
    {"hearts", &LevelRow::hearts},
    {"shootMarks", &LevelRow::shootMarks},
    {"girlIdleAtEnd", &LevelRow::girlIdleAtEnd},
    {"silent", &LevelRow::silent},
    {"ownTitles", &LevelRow::ownTitles},
    {"numberedAttemptEvent", &LevelRow::numberedAttemptEvent},
    {"dotsLog", &LevelRow::dotsLog},
    {"ffLog", &LevelRow::ffLog},
    {"fbiLog", &LevelRow::fbiLog},
};

// The interview's meter starts below 100: a full meter is what the interview resets at load.
const std::vector<Field<InterviewTable>> kInterviewFields = {
    {"startFill", &InterviewTable::startFill, 1, 99},
    {"rightStep", &InterviewTable::rightStep, 0, 100},
    {"wrongStep", &InterviewTable::wrongStep, 0, 100},
    {"firstQuestionAfter", &InterviewTable::firstQuestionAfter, 0, kMaxSeconds},
    {"answersAfter", &InterviewTable::answersAfter, 0, kMaxSeconds},
    {"replyAfter", &InterviewTable::replyAfter, 0, kMaxSeconds},
    {"idleAfterWrong", &InterviewTable::idleAfterWrong, 0, kMaxSeconds},
    {"interviewerTalks", &InterviewTable::interviewerTalks, 0, kMaxSeconds},
    {"interviewerStandsAfter", &InterviewTable::interviewerStandsAfter, 0, kMaxSeconds},
    {"interviewerSitsAfter", &InterviewTable::interviewerSitsAfter, 0, kMaxSeconds},
    {"nextQuestionAfter", &InterviewTable::nextQuestionAfter, 0, kMaxSeconds},
    {"completePanelAfter", &InterviewTable::completePanelAfter, 0, kMaxSeconds},
    {"confettiAfter", &InterviewTable::confettiAfter, 0, kMaxSeconds},
    {"failedPanelAfter", &InterviewTable::failedPanelAfter, 0, kMaxSeconds},
    {"adAfterComplete", &InterviewTable::adAfterComplete, 0, kMaxSeconds},
    {"adAfterFailed", &InterviewTable::adAfterFailed, 0, kMaxSeconds},
    {"candidateTalksAfter", &InterviewTable::candidateTalksAfter, 0, kMaxSeconds},
    {"candidateStopsAfter", &InterviewTable::candidateStopsAfter, 0, kMaxSeconds},
};

std::string number(double d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", d);
  return buf;
}

// Text as a message quotes it: long texts are cut, never inside a UTF-8 sequence.
std::string cut(std::string s) {
  if (s.size() <= 40) return s;
  // 37 bytes plus the three dots make 40 at most. If s[37] continues a character, end moves back
  // to that character's first byte, which is left out too: a three-byte character at bytes 36 to
  // 38 gives end 36.
  std::size_t end = 37;
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
  return s.substr(0, end) + "...";
}

// The replace handler substitutes invalid UTF-8, where dump's default would throw while an error
// message is being built.
std::string shown(const json& v) { return cut(v.dump(-1, ' ', false, json::error_handler_t::replace)); }

// out is written only when the value fits. A value of 12 for "questions" fails the range 1 to 10
// and gives "expected a whole number from 1 to 10, got 12".
template <class T, class Row>
std::string readNumber(const json& v, const Field<Row>& f, T& out) {
  const std::optional<T> n = engine::numberAs<T>(v);
  if (n && *n >= f.lo && *n <= f.hi) {
    out = *n;
    return "";
  }
  const char* kind = std::is_integral_v<T> ? "a whole number" : "a number";
  return std::string("expected ") + kind + " from " + number(f.lo) + " to " + number(f.hi) + ", got " + shown(v);
}

std::string readChoice(const json& v, const std::vector<std::string>& choices, std::string& out) {
  for (const std::string& c : choices)
    if (v.is_string() && v.get<std::string>() == c) {
      out = c;
      return "";
    }
  std::string known;
  for (const std::string& c : choices) known += (known.empty() ? "" : ", ") + c;
  return "expected one of " + known + ", got " + shown(v);
}

// Sets the field from v; "" when it fits, else what is wrong.
template <class Row>
std::string readField(const json& v, const Field<Row>& f, Row& row) {
  // get_if returns a pointer to the stored member pointer, or null for another type, hence the two
  // stars in row.**m.
  if (auto* m = std::get_if<bool Row::*>(&f.member)) {
    if (!v.is_boolean()) return "expected true or false, got " + shown(v);
    row.**m = v.get<bool>();
    return "";
  }
  if (auto* m = std::get_if<Voice Row::*>(&f.member)) {
    const std::string s = v.is_string() ? v.get<std::string>() : "";
    if (s == "man") row.**m = Voice::Man;
    else if (s == "girl") row.**m = Voice::Girl;
    else if (s == "none") row.**m = Voice::None;
    else return "expected \"man\", \"girl\" or \"none\", got " + shown(v);
    return "";
  }
  // Calls the entry's choices function directly, so a text entry in a field list must supply one.
  if (auto* m = std::get_if<std::string Row::*>(&f.member)) return readChoice(v, *f.choices(), row.**m);
  if (auto* m = std::get_if<int Row::*>(&f.member)) return readNumber(v, f, row.**m);
  if (auto* m = std::get_if<float Row::*>(&f.member)) return readNumber(v, f, row.**m);
  return readNumber(v, f, row.*std::get<double Row::*>(f.member));
}

std::string readExtras(const json& v, LevelRow& row) {
  if (!v.is_array()) return "expected a list of names, got " + shown(v);
  // The list replaces the inherited extras instead of adding to them: with defaults ["hearts"], a
  // row with ["silent"] has only silent, and [] turns them all off. A row without the key keeps
  // the defaults' extras.
  for (const Extra& e : kExtras) row.*e.member = false;
  std::set<std::string> seen;
  for (const json& name : v) {
    const Extra* found = nullptr;
    for (const Extra& e : kExtras)
      if (name.is_string() && name.get<std::string>() == e.name) found = &e;
    if (!found) {
      std::string known;
      for (const Extra& e : kExtras) known += (known.empty() ? "" : ", ") + std::string(e.name);
      return "unknown extra " + shown(name) + " (the extras: " + known + ")";
    }
    if (!seen.insert(found->name).second) return "\"" + std::string(found->name) + "\" is given twice";
    row.*found->member = true;
  }
  return "";
}

template <class Row>
std::string knownNames(const std::vector<Field<Row>>& fields, bool withExtras) {
  std::string known;
  for (const auto& f : fields) known += (known.empty() ? "" : ", ") + std::string(f.name);
  return withExtras ? known + ", extras" : known;
}

// Reads the fields obj names over row. Every key must be a field (or "extras" for a level, and
// "level" in a row); complete: every field must be given. False with error set.
template <class Row>
bool readFields(const json& obj, const std::vector<Field<Row>>& fields, bool complete, Row& row,
                const std::string& where, std::string& error) {
  // Known at compile time because readExtras takes a LevelRow: the if constexpr below drops that
  // call for InterviewTable, where it would not compile.
  constexpr bool isLevel = std::is_same_v<Row, LevelRow>;
  if (!obj.is_object()) {
    error = where + ": expected an object of fields, got " + shown(obj);
    return false;
  }
  // json keeps object keys sorted, so when several fields are wrong the first in key order is
  // reported, not the first in the file.
  for (const auto& [key, value] : obj.items()) {
    std::string problem;
    const Field<Row>* field = nullptr;
    for (const auto& f : fields)
      if (key == f.name) field = &f;
    if (field) {
      problem = readField(value, *field, row);
    } else if constexpr (isLevel) {
      // "level" passes without being read here, as readRows has already checked it. In the
      // defaults, where complete is true, it counts as unknown.
      if (key == "extras") problem = readExtras(value, row);
      else if (key != "level" || complete) problem = "unknown field (the fields: " + knownNames(fields, true) + ")";
    } else {
      problem = "unknown field (the fields: " + knownNames(fields, false) + ")";
    }
    if (!problem.empty()) {
      error = where + ", " + cut(key) + ": " + problem;
      return false;
    }
  }
  // "extras" is not in the field list, so the defaults may leave it out, and the extras then stay
  // false.
  if (complete)
    for (const auto& f : fields)
      if (!obj.contains(f.name)) {
        error = where + ", " + f.name + ": missing (this section gives every field)";
        return false;
      }
  return true;
}

bool readRows(const json& list, const LevelRow& defaults, const std::string& where, std::vector<LevelRow>& rows,
              std::string& error) {
  if (!list.is_array() || list.size() != static_cast<std::size_t>(kLevelCount)) {
    error = where + ": \"levels\" is a list of " + std::to_string(kLevelCount) + " rows, got " +
            (list.is_array() ? std::to_string(list.size()) + " rows" : shown(list));
    return false;
  }
  for (int n = 1; n <= kLevelCount; ++n) {
    const json& r = list[static_cast<std::size_t>(n - 1)];
    const std::string at = where + ": level " + std::to_string(n);
    const json* level = r.is_object() && r.contains("level") ? &r["level"] : nullptr;
    // numberAs gives an optional, and an empty one differs from every n, so a level that yields no
    // int is refused like a wrong number. Level 5 must stand at index 4.
    if (!level || engine::numberAs<int>(*level) != n) {
      error = at + ", level: " + (level ? "is " + shown(*level) + "; " : "missing; ") + "the rows are numbered 1 to " +
              std::to_string(kLevelCount) + " in order";
      return false;
    }
    // Starts from the defaults, so fields the row leaves out keep those values. n comes from the
    // position, which the check above has matched to the file.
    LevelRow row = defaults;
    row.n = n;
    if (!readFields(r, kLevelFields, false, row, at, error)) return false;
    rows.push_back(row);
  }
  return true;
}

}  // namespace

// Built on the first call, then shared. readChoice accepts exactly these names and LevelPlace
// looks up a background sprite by them, so a new place needs its picture too: "cafe" uses bg_cafe.
const std::vector<std::string>& levelPlaces() {
  static const std::vector<std::string> kPlaces = {"cafe",   "restaurant", "park",     "beach", "city_night", "living_room",
                                                   "winter", "wedding",    "cinema",   "campsite", "hill", "fair", "kitchen"};
  return kPlaces;
}

const std::vector<std::string>& levelOutfits() {
  static const std::vector<std::string> kOutfits = {"everyday", "winter", "wedding"};
  return kOutfits;
}

std::string placeSprite(const std::string& place) { return "bg_" + place; }

// An empty outfit counts as everyday. With outfit "winter", a sprite named girl_1 becomes
// girl_1_winter.
std::string outfitSprite(const std::string& sprite, const std::string& outfit) {
  return outfit.empty() || outfit == "everyday" ? sprite : sprite + "_" + outfit;
}

bool LevelTable::parse(const json& doc, const std::string& file, LevelTable& out, std::string& error) {
  const std::string where = "level table " + file;
  static const std::set<std::string> kSections = {"defaults", "levels", "interview"};
  if (!doc.is_object()) {
    error = where + ": expected an object with \"defaults\", \"levels\" and \"interview\"";
    return false;
  }
  // Checked before missing sections, so a misspelt "level" is reported by the name written instead
  // of as a missing "levels".
  for (const auto& [key, value] : doc.items())
    if (!kSections.count(key)) {
      error = where + ": unknown section \"" + cut(key) + "\" (the sections: defaults, levels, interview)";
      return false;
    }
  // The doc[...] lookups below rely on this: on a const json, operator[] requires the key to
  // exist.
  for (const std::string& s : kSections)
    if (!doc.contains(s)) {
      error = where + ": section \"" + s + "\" is missing";
      return false;
    }
  // Everything is read into a local table that is moved to out only after the last check, which
  // keeps out untouched on failure.
  LevelTable t;
  if (!readFields(doc["defaults"], kLevelFields, true, t.defaults_, where + ": defaults", error)) return false;
  if (!readRows(doc["levels"], t.defaults_, where, t.rows_, error)) return false;
  if (!readFields(doc["interview"], kInterviewFields, true, t.interview_, where + ": interview", error)) return false;
  out = std::move(t);
  return true;
}

bool LevelTable::load(engine::AssetStore& assets, LevelTable& out, std::string& error) {
  const json* doc = assets.json(kFile);
  if (!doc) {
    error = "level table: " + assets.lastError();
    return false;
  }
  return parse(*doc, assets.pathOf(kFile), out, error);
}

// Levels count from 1 and the vector from 0. A table not yet filled has no rows, so any n gives
// nullptr. The pointer refers into the table, so it must not outlive it or a replacement of its
// rows.
const LevelRow* LevelTable::row(int n) const {
  if (n < 1 || n > static_cast<int>(rows_.size())) return nullptr;
  return &rows_[static_cast<std::size_t>(n - 1)];
}

}  // namespace game
