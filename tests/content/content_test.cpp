// The content validator: every level in every language has what its controller asks for (the
// rules of level/ContentRules.h, which the game applies as a level loads), and every text fits
// and renders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "engine/register_engine_types.h"
#include "engine/text/TextEngine.h"
#include "flow/register_game_types.h"
#include "level/ContentRules.h"
#include "level/LevelTable.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const std::string kData = SIR_DATA_DIR_FOR_TESTS;

// A file that can't be opened leaves the stream failed, and json::parse throws on it, so a missing
// file ends the test with an exception rather than passing as an empty document.
json readJson(const std::string& rel) {
  std::ifstream in(kData + "/" + rel);
  return json::parse(in);
}

// The English texts, right answers and level table are read once for the suite and shared by the
// tests, which only read them.
class ContentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    en = readJson("content/en.json");
    answers = readJson("content/answers.json");
    std::string error;
    // The table must be filled before a test runs: the rules take each level's question count from
    // it.
    ASSERT_TRUE(game::LevelTable::parse(readJson(game::LevelTable::kFile), game::LevelTable::kFile, levels, error)) << error;
  }
  static inline json en, answers;
  static inline game::LevelTable levels;
};

// Each problem starts on its own indented line under the file name the caller prints; no problems
// give an empty string.
std::string lines(const game::content::Problems& problems) {
  std::string s;
  for (const auto& p : problems) s += "\n  " + p.text();
  return s;
}

// The same rules the game applies as a level loads, over whole files, with the length limits.
TEST_F(ContentTest, EveryFileKeepsTheContentRules) {
  const auto wrongAnswers = game::content::checkAnswersFile(answers, levels);
  EXPECT_TRUE(wrongAnswers.empty()) << "answers.json:" << lines(wrongAnswers);
  for (const std::string& code : game::content::languageCodes()) {
    // The code goes in with the document because the file's own "language" field has to match its
    // name: fr.json declaring "de" is a problem.
    const auto problems = game::content::checkLanguageFile(readJson("content/" + code + ".json"), code, levels);
    EXPECT_TRUE(problems.empty()) << code << ".json:" << lines(problems);
  }
}

TEST_F(ContentTest, EveryTextIsTranslated) {
  for (const std::string& code : game::content::languageCodes()) {
    // English is the reference; compared with itself, every text would count as untranslated.
    if (code == "en") continue;
    const json file = readJson("content/" + code + ".json");
    for (int n = 1; n <= game::kLevelCount; ++n) {
      const json& level = file["levels"][std::to_string(n)];
      // q counts from 0 and the message adds 1, so entry 0 is reported as question 1.
      for (std::size_t q = 0; q < level.size(); ++q)
        for (const char* key : {"q", "a1", "a2"})
          EXPECT_NE(level[q][key], en["levels"][std::to_string(n)][q][key])
              << code << " level " << n << " question " << q + 1 << " " << key << " is untranslated";
    }
  }
}

TEST_F(ContentTest, LevelScenesShowOneDotPerQuestion) {
  for (int n = 1; n <= game::kLevelCount; ++n) {
    const json scene = readJson("scenes/levels/Level" + std::to_string(n) + ".json");
    // The number in the file name and the scene's own N are separate values, so a Level7.json
    // copied from level 6 with N still 6 fails here.
    EXPECT_EQ(scene["defines"]["N"], n);
    // Level 7 asks 4 questions, so DOTS 4 gives no problem, while 3 or 5 gives one.
    const auto problems = game::content::checkDots(game::content::Part::ofLevel(levels, n), scene["defines"]["DOTS"].get<int>());
    EXPECT_TRUE(problems.empty()) << "Level" << n << ".json:" << lines(problems);
  }
}

TEST_F(ContentTest, EveryGlyphIsInTheChosenFont) {
  engine::Log log;
  engine::text::TextEngine text(log);
  for (const std::string& code : game::content::languageCodes()) {
    const json file = readJson("content/" + code + ".json");
    engine::text::TextStyle style;
    // Glyphs are looked up for the file's own language, so the style must carry the code before
    // the first check.
    style.language = code;
    auto check = [&](const std::string& s, const std::string& where) {
      EXPECT_TRUE(text.hasGlyphs(s, style)) << code << " " << where << ": " << s;
    };
    for (auto it = file["levels"].begin(); it != file["levels"].end(); ++it)
      for (const auto& e : it.value())
        for (const char* key : {"q", "a1", "a2"}) check(e[key].get<std::string>(), "level " + it.key());
    for (const auto& e : file["interview"])
      for (const char* key : {"q", "a1", "a2"}) check(e[key].get<std::string>(), "interview");
    // Entries that aren't strings are skipped, since get<std::string>() would throw on them.
    for (auto it = file["captions"].begin(); it != file["captions"].end(); ++it)
      if (it.value().is_string()) check(it.value().get<std::string>(), it.key());
  }
}

// Every component type a data file names exists, so no scene fails on a typo at run time.
TEST_F(ContentTest, EveryTypeNamedInDataIsRegistered) {
  engine::Log log;
  engine::Registry reg;
  // Data files mix engine and game components, so both sets are registered; with one left out, its
  // types would be reported missing.
  engine::register_engine_types(reg);
  game::register_game_types(reg);
  // A set, so a type missing from many scenes is listed once.
  std::set<std::string> missing;
  // A std::function rather than auto, because the lambda calls itself through the captured name.
  std::function<void(const json&)> walk = [&](const json& j) {
    if (j.is_object()) {
      if (j.contains("components") && j["components"].is_array())
        for (const auto& c : j["components"]) {
          const std::string t = c.value("type", "");
          // A name holding "${" is a placeholder, not yet a type name, so it can't be looked up
          // here.
          if (t.find("${") == std::string::npos && !reg.find(t)) missing.insert(t);
        }
      // The walk goes on into every value, components included, so objects nested at any depth are
      // reached.
      for (auto it = j.begin(); it != j.end(); ++it) walk(it.value());
    } else if (j.is_array()) {
      for (const auto& e : j) walk(e);
    }
  };
  for (const char* dir : {"scenes", "templates"})
    for (const auto& f : fs::recursive_directory_iterator(kData + "/" + dir))
      if (f.path().extension() == ".json") walk(json::parse(std::ifstream(f.path())));
  EXPECT_TRUE(missing.empty()) << [&] {
    std::string s;
    for (auto& m : missing) s += m + " ";
    return s;
  }();
}

}  // namespace
