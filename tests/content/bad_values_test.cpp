// One table of broken content files, fed to all three that judge them: the game as it loads the
// level or the interview, the content rules over the whole file (what the content test runs), and
// tools/check_content.py. Each must name the fault in the same words, so the C++ rules and the
// Python checker cannot drift apart; a second test compares their tables of limits directly.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "../../fuzz/Entries.h"
#include "engine/core/Log.h"
#include "home/ChangeLanguage.h"
#include "interview/InterviewRounds.h"
#include "level/ContentRules.h"
#include "level/LevelContent.h"
#include "level/LevelController.h"
#include "level/LevelTable.h"
#include "platform/BridgeObjects.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
namespace content = game::content;

const std::string kChecker = SIR_TEST_DIR "/../tools/check_content.py";

json readJson(const std::string& path) {
  std::ifstream in(path);
  return json::parse(in);
}

struct CheckerRun {
  int status = -1;
  std::string out;
};

CheckerRun runChecker(const std::string& file) {
  CheckerRun r;
  const std::string cmd = "python3 '" + kChecker + "' '" + file + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

bool havePython() { return std::system("python3 -c '' >/dev/null 2>&1") == 0; }

std::string allText(const content::Problems& problems) {
  std::string s;
  for (const auto& p : problems) s += p.text() + "\n";
  return s;
}

int countLines(const engine::RingLogSink& ring, const std::string& fragment) {
  int n = 0;
  for (const auto& l : ring.lines()) n += l.text.find(fragment) != std::string::npos;
  return n;
}

// A runtime on a scratch data folder, logging into a ring.
struct Game {
  explicit Game(const std::string& dir) : g(dir) { g.rt.log.addSink(&ring); }
  ~Game() {
    g.rt.world.reset();
    g.rt.log.removeSink(&ring);
  }
  bool load(const std::string& build, const std::string& scene) {
    std::string error;
    if (!g.rt.scenes.loadBuild(build, error)) return false;
    game::ensureServices(*g.rt.world);
    return g.rt.world->loadSceneNow(scene);
  }
  engine::World& w() { return *g.rt.world; }
  fuzzentry::GameRuntime g;
  engine::RingLogSink ring{8192};
};

// What the game does with the broken file as the part loads.
enum class Outcome {
  Refused,  // the scene does not load; the error names the fault
  English,  // it loads and plays; the translation is named once and shows the English texts
  Plays,    // it loads; the fault is elsewhere in the file (the checkers still name it)
};

struct Case {
  const char* what;
  const char* file;  // under content/
  std::function<void(json&)> change;
  std::string fault;
  Outcome outcome;
  const char* scene = "Level7";  // level 7 asks 4 questions
};

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"right answer 3", "answers.json", [](json& a) { a["levels"]["7"][2] = 3; },
       "level 7, question 3: right answer 3, allowed 1 or 2", Outcome::Refused},
      {"right answer 0", "answers.json", [](json& a) { a["levels"]["7"][0] = 0; },
       "level 7, question 1: right answer 0, allowed 1 or 2", Outcome::Refused},
      {"right answer true", "answers.json", [](json& a) { a["levels"]["7"][0] = true; },
       "level 7, question 1: right answer true, allowed 1 or 2", Outcome::Refused},
      {"right answer 1.0", "answers.json", [](json& a) { a["levels"]["7"][1] = 1.0; },
       "level 7, question 2: right answer 1.0, allowed 1 or 2", Outcome::Refused},
      {"right answer as text", "answers.json", [](json& a) { a["levels"]["7"][3] = "2"; },
       "level 7, question 4: right answer \"2\", allowed 1 or 2", Outcome::Refused},
      {"a right answer short", "answers.json", [](json& a) { a["levels"]["7"].erase(3); },
       "level 7: 3 right answers, allowed exactly 4", Outcome::Refused},
      {"interview answer -1", "answers.json", [](json& a) { a["interview"][1] = -1; },
       "interview, question 2: right answer -1, allowed 1 or 2", Outcome::Refused, "Interview"},
      {"answers for level 0", "answers.json", [](json& a) { a["levels"]["0"] = {1}; },
       "level 0: no such level, allowed 1 to 39", Outcome::Plays},
      {"English names another language", "en.json", [](json& e) { e["language"] = "fr"; },
       "language: \"fr\", allowed \"en\" (the file's name)", Outcome::Refused},
      {"English a question short", "en.json", [](json& e) { e["levels"]["7"].erase(0); },
       "level 7: 3 questions, allowed exactly 4", Outcome::Refused},
      {"translation names another language", "fr.json", [](json& f) { f["language"] = "de"; },
       "language: \"de\", allowed \"fr\" (the file's name)", Outcome::English},
      {"translation a question short", "fr.json", [](json& f) { f["levels"]["7"].erase(0); },
       "level 7: 3 questions, allowed exactly 4", Outcome::English},
      {"translation without an answer text", "de.json", [](json& f) { f["levels"]["7"][0].erase("a2"); },
       "level 7, question 1, a2: missing", Outcome::English},
      {"interview translation a question short", "fr.json", [](json& f) { f["interview"].erase(0); },
       "interview: 9 questions, allowed exactly 10", Outcome::English, "Interview"},
      {"translation for level -1", "fr.json", [](json& f) { f["levels"]["-1"] = json::array(); },
       "level -1: no such level, allowed 1 to 39", Outcome::Plays},
  };
  return all;
}

TEST(BadContentValues, TheGameTheRulesAndTheCheckerNameEachFault) {
  const bool python = havePython();
  if (!python) ADD_FAILURE() << "python3 is needed to compare tools/check_content.py with the game";
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    fuzzentry::Scratch scratch({"content"});
    const std::string path = scratch.path(std::string("content/") + c.file);
    json doc = readJson(path);
    c.change(doc);
    const std::string text = doc.dump();
    scratch.write(std::string("content/") + c.file, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    const std::string code = fs::path(c.file).stem() == "answers" ? "en" : fs::path(c.file).stem().string();

    // The content test's whole-file rules.
    Game game(scratch.dir());
    const game::LevelTable& table = *game.w().service<game::LevelTable>();
    const content::Problems problems = std::string(c.file) == "answers.json" ? content::checkAnswersFile(doc, table)
                                                                             : content::checkLanguageFile(doc, code, table);
    EXPECT_NE(allText(problems).find(c.fault), std::string::npos) << allText(problems);

    // The translators' checker, on the language file (answers.json is read from beside it).
    if (python) {
      const CheckerRun r = runChecker(scratch.path("content/" + code + ".json"));
      EXPECT_EQ(r.status, 1) << r.out;
      EXPECT_NE(r.out.find(c.fault), std::string::npos) << r.out;
    }

    // The game, loading the part.
    const bool interview = std::string(c.scene) == "Interview";
    const bool loaded = game.load(interview ? "interview" : "main", c.scene);
    switch (c.outcome) {
      case Outcome::Refused:
        EXPECT_FALSE(loaded);
        EXPECT_EQ(countLines(game.ring, c.fault), 1) << "the refusal names the fault once";
        EXPECT_EQ(countLines(game.ring, "field Files: " + scratch.path(std::string("content/") + c.file)), 1);
        break;
      case Outcome::English: {
        ASSERT_TRUE(loaded);
        // A translation is read when its language is shown: the English player hears nothing
        // of it, the one who switches to it reads its fault in the frame the switch is made.
        EXPECT_EQ(countLines(game.ring, c.fault), 0);
        const int language = code == "fr" ? 6 : 7;
        auto* check = game.w().findObjectOfType<game::LevelContent>();
        ASSERT_NE(check, nullptr);
        // What the player reads in that language: the English question.
        game.g.store.setInt("CurrentLanguage", language);
        game.g.frames(1);
        EXPECT_EQ(countLines(game.ring, c.fault), 1);
        EXPECT_TRUE(check->showsEnglish(language));
        EXPECT_FALSE(check->showsEnglish(1 + (language % 11)));
        game.g.frames(1);
        const json en = readJson(scratch.path("content/en.json"));
        if (interview) {
          auto* gm = game.w().findObjectOfType<game::GameManager>();
          ASSERT_NE(gm, nullptr);
          gm->Quastion_Ans_set(1);
          std::string q = en["interview"][0]["q"];
          for (char& ch : q) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
          EXPECT_EQ(gm->Qautiontxt->text, q);
        } else {
          auto* level = game::LevelController::ofLevel(game.w(), 7);
          ASSERT_NE(level, nullptr);
          level->Level1Load();
          EXPECT_EQ(level->Qautiontxt->text, en["levels"]["7"][0]["q"]);
        }
        break;
      }
      case Outcome::Plays:
        EXPECT_TRUE(loaded);
        EXPECT_EQ(countLines(game.ring, c.fault), 0);
        break;
    }
  }
}

// The checker's constants are the game's (its questions per level are the level table's): a
// limit changed on one side only fails here.
TEST(BadContentValues, TheCheckerKeepsTheGamesLimits) {
  if (!havePython()) GTEST_FAIL() << "python3 is needed to compare tools/check_content.py with the game";
  const std::string script =
      "import json, sys; sys.path.insert(0, '" SIR_TEST_DIR "/../tools'); import check_content as c; "
      "print(json.dumps({'levels': c.LEVEL_COUNTS, 'interview': c.INTERVIEW_COUNT, 'right': list(c.RIGHT_ANSWERS), "
      "'question': [c.QUESTION_MIN, c.QUESTION_MAX], 'answer': c.ANSWER_MAX, 'languages': list(c.LANGUAGES), "
      "'wide': list(c.WIDE_LANGUAGES)}))";
  FILE* p = popen(("python3 -c \"" + script + "\"").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  ASSERT_EQ(pclose(p), 0) << out;
  const json py = json::parse(out);

  game::LevelTable table;
  std::string error;
  const std::string file = fuzzentry::realDataDir() + "/" + game::LevelTable::kFile;
  ASSERT_TRUE(game::LevelTable::parse(readJson(file), file, table, error)) << error;
  json levels = json::object();
  for (int n = 1; n <= game::kLevelCount; ++n) levels[std::to_string(n)] = table.row(n)->questions;
  json wide = json::array();
  for (const auto& code : content::languageCodes())
    if (content::isWide(code)) wide.push_back(code);
  EXPECT_EQ(py["levels"], levels);
  EXPECT_EQ(py["interview"], content::kInterviewQuestions);
  EXPECT_EQ(py["right"], json({content::kRightAnswerMin, content::kRightAnswerMax}));
  EXPECT_EQ(py["question"], json({content::kQuestionMinUnits, content::kQuestionMaxUnits}));
  EXPECT_EQ(py["answer"], content::kAnswerMaxUnits);
  EXPECT_EQ(py["languages"], json(content::languageCodes()));
  EXPECT_EQ(py["wide"], wide);
}

// A language file that is gone: one line names it, and that language plays in English, captions
// included.
TEST(BadContentValues, AMissingLanguageFileShowsEnglishWithOneLine) {
  fuzzentry::Scratch scratch({"content"});
  fs::remove(scratch.path("content/fr.json"));
  Game game(scratch.dir());
  game.g.store.setInt("CurrentLanguage", 6);
  ASSERT_TRUE(game.load("main", "Level7"));
  game.g.frames(2);
  EXPECT_EQ(countLines(game.ring, "fr.json"), 1);

  auto* level = game::LevelController::ofLevel(game.w(), 7);
  ASSERT_NE(level, nullptr);
  level->Level1Load();
  level->Level1AnsLoad();
  const json en = readJson(scratch.path("content/en.json"));
  EXPECT_EQ(level->Qautiontxt->text, en["levels"]["7"][0]["q"]);
  EXPECT_EQ(level->Ans1->text, en["levels"]["7"][0]["a1"]);
  EXPECT_EQ(level->Ans2->text, en["levels"]["7"][0]["a2"]);
  int captions = 0;
  game.w().forEachObject([&](engine::Object& o) {
    if (auto* label = o.get<game::LanguageSelection>(); label && label->txt && label->SelfText.size() > 1) {
      EXPECT_EQ(label->txt->text, label->SelfText[1]) << o.path();
      ++captions;
    }
  });
  EXPECT_GT(captions, 0);
  EXPECT_EQ(countLines(game.ring, "fr.json"), 1) << "playing the level adds no line";
}

}  // namespace

// The dots a level scene asks for: one per question, so a level never shows dots it cannot fill
// or hides the last one.
TEST(BadContentValues, ALevelSceneWithTheWrongDotsIsRefused) {
  for (const int dots : {0, 3, 5, -1, 11}) {
    SCOPED_TRACE(dots);
    fuzzentry::Scratch scratch({"scenes"});
    const std::string text = json{{"template", "LevelTemplate"}, {"defines", {{"N", 7}, {"BG", "bg_park"}, {"DOTS", dots}}}}.dump();
    scratch.write("scenes/levels/Level7.json", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    Game game(scratch.dir());
    EXPECT_FALSE(game.load("main", "Level7"));
    EXPECT_EQ(countLines(game.ring, "Level7.json: object Controllers, field Files: DOTS: " + std::to_string(dots) +
                                        ", allowed 4 (one dot per question of level 7)"),
              1);
  }
}
