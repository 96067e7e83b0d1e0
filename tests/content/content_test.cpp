// The content validator: every level in every language has what its controller asks for, and
// every text fits and renders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "engine/core/Utf16.h"
#include "engine/register_engine_types.h"
#include "engine/text/TextEngine.h"
#include "game/register_game_types.h"
#include "home/ChangeLanguage.h"
#include "level/LevelTable.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const std::string kData = SIR_DATA_DIR_FOR_TESTS;

json readJson(const std::string& rel) {
  std::ifstream in(kData + "/" + rel);
  return json::parse(in);
}

bool isCjk(const std::string& code) { return code == "ja" || code == "zh" || code == "ko"; }

// Question and answer limits in UTF-16 units; full-width scripts hold half as many.
struct Limits {
  int question, answer;
};
Limits limitsFor(const std::string& code) { return isCjk(code) ? Limits{40, 20} : Limits{80, 40}; }

class ContentTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    en = readJson("content/en.json");
    answers = readJson("content/answers.json");
    std::string error;
    ASSERT_TRUE(game::LevelTable::parse(readJson(game::LevelTable::kFile), game::LevelTable::kFile, levels, error)) << error;
  }
  static inline json en, answers;
  static inline game::LevelTable levels;
};

TEST_F(ContentTest, EveryLevelHasEveryEntryInEveryLanguage) {
  for (int lang = 1; lang <= 11; ++lang) {
    const std::string code = game::languageCode(lang);
    const json file = readJson("content/" + code + ".json");
    const Limits lim = limitsFor(code);
    for (int n = 1; n <= game::kLevelCount; ++n) {
      const game::LevelRow* row = levels.row(n);
      const std::string where = code + " level " + std::to_string(n);
      const json& level = file["levels"][std::to_string(n)];
      ASSERT_EQ(level.size(), static_cast<std::size_t>(row->questions)) << where;
      ASSERT_EQ(answers["levels"][std::to_string(n)].size(), level.size()) << where << ": answers";
      for (std::size_t q = 0; q < level.size(); ++q) {
        const std::string at = where + " question " + std::to_string(q + 1);
        const int right = answers["levels"][std::to_string(n)][q].get<int>();
        EXPECT_TRUE(right == 1 || right == 2) << at;
        for (const char* key : {"q", "a1", "a2"}) {
          const std::string text = level[q][key].get<std::string>();
          const int units = engine::utf16Length(text);
          EXPECT_GT(units, 0) << at << " " << key << " is empty";
          EXPECT_LE(units, std::string(key) == "q" ? lim.question : lim.answer) << at << " " << key << ": " << text;
          if (code != "en") {
            EXPECT_NE(text, en["levels"][std::to_string(n)][q][key].get<std::string>()) << at << " " << key << " is untranslated";
          }
        }
      }
    }
  }
}

TEST_F(ContentTest, LevelScenesShowOneDotPerQuestion) {
  for (int n = 1; n <= game::kLevelCount; ++n) {
    const json scene = readJson("scenes/levels/Level" + std::to_string(n) + ".json");
    EXPECT_EQ(scene["defines"]["N"], n);
    EXPECT_EQ(scene["defines"]["DOTS"].get<int>(), levels.row(n)->questions) << "level " << n;
  }
}

TEST_F(ContentTest, EveryGlyphIsInTheChosenFont) {
  engine::Log log;
  engine::text::TextEngine text(log);
  for (int lang = 1; lang <= 11; ++lang) {
    const std::string code = game::languageCode(lang);
    const json file = readJson("content/" + code + ".json");
    engine::text::TextStyle style;
    style.language = code;
    auto check = [&](const std::string& s, const std::string& where) {
      EXPECT_TRUE(text.hasGlyphs(s, style)) << code << " " << where << ": " << s;
    };
    for (auto it = file["levels"].begin(); it != file["levels"].end(); ++it)
      for (const auto& e : it.value())
        for (const char* key : {"q", "a1", "a2"}) check(e[key].get<std::string>(), "level " + it.key());
    for (const auto& e : file["interview"])
      for (const char* key : {"q", "a1", "a2"}) check(e[key].get<std::string>(), "interview");
    for (auto it = file["captions"].begin(); it != file["captions"].end(); ++it)
      if (it.value().is_string()) check(it.value().get<std::string>(), it.key());
  }
}

// Every component type a data file names exists, so no scene fails on a typo at run time.
TEST_F(ContentTest, EveryTypeNamedInDataIsRegistered) {
  engine::Log log;
  engine::Registry reg;
  engine::register_engine_types(reg);
  game::register_game_types(reg);
  std::set<std::string> missing;
  std::function<void(const json&)> walk = [&](const json& j) {
    if (j.is_object()) {
      if (j.contains("components") && j["components"].is_array())
        for (const auto& c : j["components"]) {
          const std::string t = c.value("type", "");
          if (t.find("${") == std::string::npos && !reg.find(t)) missing.insert(t);
        }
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
