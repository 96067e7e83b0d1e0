#pragma once
// What the level content files (data/content/answers.json and one file per language) may hold:
// one table of limits and the checks over it (the questions of each level come from the level
// table). A level or interview scene checks its own part
// when it loads (LevelContent), and the content test checks whole files, both through these
// functions. tools/check_content.py keeps the same table; tests/content compares the two and
// feeds both the same broken files.
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {
class LevelTable;
}

namespace game::content {

inline constexpr int kRightAnswerMin = 1;
inline constexpr int kRightAnswerMax = 2;
inline constexpr int kInterviewQuestions = 10;
// Text lengths in UTF-16 units; wide scripts get half of each, rounded up.
inline constexpr int kQuestionMinUnits = 12;
inline constexpr int kQuestionMaxUnits = 80;
inline constexpr int kAnswerMaxUnits = 40;

// The codes of the language files, in the game's language order (number 1 is "en").
const std::vector<std::string>& languageCodes();
// Japanese, Chinese and Korean: glyphs about twice as wide as Latin letters.
bool isWide(std::string_view code);
int scaledLimit(int units, std::string_view code);

// A part of the content: a level of the level table, or the interview (level 0).
struct Part {
  int level = 0;
  int questions = 0;  // asked in the part; 0 for a level number the table does not have
  static Part ofLevel(const LevelTable& table, int level);
  static Part interview() { return {0, kInterviewQuestions}; }
  bool isInterview() const { return level == 0; }
  std::string name() const;  // "level 7", "interview"
};

// One fault: where it is ("level 7, question 3") and what is wrong, with what is allowed.
struct Problem {
  std::string where;
  std::string what;
  std::string text() const { return where + ": " + what; }
};
using Problems = std::vector<Problem>;

// The checks a scene makes on its part as it loads.
Problems checkRightAnswers(const nlohmann::json& answers, Part part);
// The file's "language" against its name, and the part's entries: as many as the part asks,
// each with the texts q, a1 and a2.
Problems checkTexts(const nlohmann::json& languageFile, std::string_view code, Part part);
// The dots a level scene shows: one per question.
Problems checkDots(Part level, int dots);

// Whole files, as the content test checks them: every part, no unknown level, and the lengths.
Problems checkAnswersFile(const nlohmann::json& answers, const LevelTable& table);
Problems checkLanguageFile(const nlohmann::json& file, std::string_view code, const LevelTable& table);

// "FILE: where: what; where: what", the first few faults spelled out and the rest counted.
std::string describe(const std::string& file, const Problems& problems);

}  // namespace game::content
