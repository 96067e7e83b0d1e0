// The level table file: it holds exactly the values the game played before they were data, and a
// broken file is refused with the file, the level and the field named.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "level/LevelTable.h"

namespace {

namespace fs = std::filesystem;
using game::LevelRow;
using game::LevelTable;
using game::Voice;
using nlohmann::json;

// Today's table as it was written in code, one positional row per level: the golden the file
// must reproduce.
struct OldRow {
  // n is the level and K the index of its last question, so a level asks K + 1 questions: level 1
  // has K 1 and two questions, level 10 has K 0 and one. Rows are filled by position, so
  // reordering fields of the same type would compile and quietly swap their values.
  int n;
  float FillAmount, rightStep;
  // A value of its own that cannot be worked out from the two numbers before it: they are equal in
  // level 1, where the flag is true, and also in level 4, where it is false.
  bool rightIsFillAmount;
  float FillMinus;
  int K;
  // Some names differ from the table's: disableWait is compared with nextQuestionAfter,
  // failedAfter with failedPanelAfter, and further down reactRight with happyAfter and reactWrong
  // with sadAfter.
  double disableWait, failedAfter;
  Voice questionVoice;
  double girlTalks;
  Voice replyVoice;
  double manTalks, reactRight, reactWrong, happyLasts, sadLasts;
  // The flags stand in the order in which the comparison lists them below; eventWithNumber is the
  // table's numberedAttemptEvent.
  bool angryMarks, hearts, dotsLog, girlIdleAtEnd, ffLog, fbiLog, eventWithNumber, shootMarks, silent, ownTitles;
};

// Short names keep a golden row on one line. X is used in level 37 alone, for both question and
// reply, and that is also the one row with silent set.
constexpr Voice M = Voice::Man, G = Voice::Girl, X = Voice::None;

// Columns: n | FillAmount rightStep rightIsFillAmount FillMinus K disableWait failedAfter |
//          questionVoice girlTalks replyVoice manTalks reactRight reactWrong happy sad |
//          angry hearts dotsLog girlIdleAtEnd ffLog fbiLog eventWithNumber shoot silent ownTitles
constexpr std::array<OldRow, 39> kGolden = {{
    {1, 33.34f, 33.34f, true, 33.34f, 1, 4.5, 4.5, G, 3.44, M, 2, 2, 1.5, 1.8, 2, true, false, false, false, false, false, false, false, false, true},
    {2, 33.34f, 33.34f, true, 33.34f, 1, 4.5, 3.5, G, 3.44, M, 2, 2, 1.5, 1.8, 2, true, true, true, false, false, false, false, false, false, false},
    {3, 33.34f, 22.22f, false, 33.34f, 2, 4.5, 3.5, M, 3.44, G, 2, 2, 1.5, 1.5, 2, true, false, false, false, false, false, false, false, false, false},
    {4, 20.0f, 20.0f, false, 20.0f, 3, 3.5, 4.0, M, 2.5, M, 3, 1.5, 1.5, 1.5, 1.5, false, false, false, true, false, true, false, false, false, false},
    {5, 20.0f, 20.0f, false, 20.0f, 3, 4.5, 3.5, M, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {6, 20.0f, 20.0f, false, 20.0f, 3, 3.5, 4.0, G, 2, M, 3, 2, 2, 1.3, 1.3, false, false, false, true, false, false, false, false, false, false},
    {7, 20.0f, 20.0f, false, 20.0f, 3, 4.5, 4.0, G, 2, M, 2, 1.5, 2, 2.5, 2, false, false, false, true, false, false, false, false, false, false},
    {8, 20.0f, 20.0f, false, 20.0f, 3, 4.5, 3.5, M, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {9, 20.0f, 20.0f, false, 20.0f, 3, 4.5, 3.5, G, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {10, 50.0f, 50.0f, false, 50.0f, 0, 4.5, 3.5, G, 3.44, G, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {11, 15.0f, 14.17f, false, 15.0f, 5, 4.5, 3.5, G, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {12, 20.0f, 20.0f, false, 20.0f, 3, 3.5, 4.0, G, 2.5, M, 3, 1.5, 1.5, 1.5, 1.5, false, false, false, true, true, false, false, false, false, false},
    {13, 15.0f, 14.17f, false, 15.0f, 5, 4.5, 3.5, G, 2, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {14, 15.0f, 14.17f, false, 15.0f, 5, 4.5, 3.5, G, 3.44, M, 2, 2, 1.5, 1.8, 2, false, false, false, false, false, false, false, false, false, false},
    {15, 20.0f, 20.0f, false, 20.0f, 3, 4.5, 3.5, G, 3.44, G, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {16, 20.0f, 20.0f, false, 20.0f, 3, 4.5, 3.5, M, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {17, 20.0f, 20.0f, false, 20.0f, 3, 4.5, 3.5, G, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {18, 20.0f, 20.0f, false, 20.0f, 3, 4.5, 3.5, G, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {19, 20.0f, 20.0f, false, 20.0f, 3, 4.5, 3.5, G, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {20, 20.0f, 8.0f, false, 20.0f, 9, 4.5, 3.5, M, 2, M, 2, 2, 1.5, 2, 2, false, false, false, false, false, false, false, false, false, false},
    {21, 33.34f, 22.22f, false, 33.34f, 2, 4.5, 3.5, M, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {22, 20.0f, 20.0f, false, 20.0f, 3, 4.5, 3.5, M, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {23, 16.67f, 16.67f, false, 16.67f, 4, 4.5, 3.5, M, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {24, 16.67f, 16.67f, false, 16.67f, 4, 4.5, 3.5, M, 2.5, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {25, 16.67f, 16.67f, false, 16.67f, 4, 4.5, 3.5, G, 2.5, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {26, 16.67f, 16.67f, false, 16.67f, 4, 4.5, 3.5, G, 2.5, M, 2, 1.5, 1.5, 2, 2, false, false, false, false, false, false, false, false, false, false},
    {27, 33.34f, 22.22f, false, 33.34f, 2, 4.5, 3.5, M, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {28, 15.0f, 14.17f, false, 15.0f, 5, 4.5, 3.5, G, 2, G, 2, 2, 1.5, 1.8, 2, false, false, false, false, false, false, true, false, false, false},
    {29, 20.0f, 20.0f, false, 20.0f, 3, 4.5, 3.5, M, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, true, false, false, false},
    {30, 20.0f, 20.0f, false, 20.0f, 3, 4.5, 3.5, M, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {31, 33.34f, 33.34f, true, 33.34f, 1, 4.5, 3.5, G, 3.44, M, 2, 2, 1.5, 1.8, 2, false, false, true, false, false, false, false, false, false, false},
    {32, 20.0f, 20.0f, false, 20.0f, 3, 4.5, 3.5, G, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {33, 16.67f, 16.67f, false, 16.67f, 4, 4.5, 3.5, M, 2.5, M, 2, 1.5, 1.5, 2, 2, false, false, false, false, false, false, false, false, false, false},
    {34, 20.0f, 20.0f, false, 20.0f, 3, 4.5, 3.5, M, 3.44, G, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {35, 20.0f, 20.0f, false, 20.0f, 3, 4.5, 3.5, M, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {36, 20.0f, 20.0f, false, 20.0f, 3, 3.5, 3.5, M, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, true, false, false},
    {37, 20.0f, 20.0f, false, 20.0f, 3, 3.5, 3.5, X, 2.5, X, 2, 2, 1.5, 1, 1, false, false, false, false, false, false, false, false, true, false},
    {38, 50.0f, 50.0f, false, 50.0f, 0, 4.5, 3.5, M, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
    {39, 33.34f, 22.22f, false, 33.34f, 2, 4.5, 3.5, G, 3.44, M, 2, 2, 1.5, 1.5, 2, false, false, false, false, false, false, false, false, false, false},
}};

// log and assets end with this function, so the returned table has to stand on its own. A failed
// load is reported with EXPECT because gtest's ASSERT macros need a function that returns void.
LevelTable realTable() {
  engine::Log log;
  engine::AssetStore assets(SIR_DATA_DIR_FOR_TESTS, log);
  LevelTable t;
  std::string error;
  EXPECT_TRUE(LevelTable::load(assets, t, error)) << error;
  return t;
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The file as plain JSON, without the table's own checks, so that a test can change it before
// giving it to LevelTable::parse. json::parse throws if the file is missing or malformed.
json realDocument() {
  std::ifstream in(std::string(SIR_DATA_DIR_FOR_TESTS) + "/" + LevelTable::kFile);
  return json::parse(in);
}

TEST(LevelTableFile, HoldsTheValuesTheGamePlayedForEveryLevel) {
  const LevelTable t = realTable();
  for (const OldRow& o : kGolden) {
    SCOPED_TRACE("level " + std::to_string(o.n));
    const LevelRow* r = t.row(o.n);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->n, o.n);
    EXPECT_EQ(r->questions, o.K + 1);
    // The comparisons are exact. 33.34 has no exact binary form, so 33.34f and the double 33.34
    // differ, and the check holds only while the row keeps fills and steps as floats. The times
    // are the other way round: 3.44 has to stay a double.
    EXPECT_EQ(r->startFill, o.FillAmount);
    EXPECT_EQ(r->rightStep, o.rightStep);
    EXPECT_EQ(r->rightStepIsStartFill, o.rightIsFillAmount);
    EXPECT_EQ(r->wrongStep, o.FillMinus);
    EXPECT_EQ(r->nextQuestionAfter, o.disableWait);
    EXPECT_EQ(r->failedPanelAfter, o.failedAfter);
    EXPECT_EQ(r->questionVoice, o.questionVoice);
    EXPECT_EQ(r->girlTalks, o.girlTalks);
    EXPECT_EQ(r->replyVoice, o.replyVoice);
    EXPECT_EQ(r->manTalks, o.manTalks);
    EXPECT_EQ(r->happyAfter, o.reactRight);
    EXPECT_EQ(r->sadAfter, o.reactWrong);
    EXPECT_EQ(r->happyLasts, o.happyLasts);
    EXPECT_EQ(r->sadLasts, o.sadLasts);
    // The two arrays are compared as wholes, so both must list the flags in the same order. A new
    // extra needs a place in each, and one swapped pair would show up as a wrong level.
    const std::array<bool, 10> extras = {r->angryMarks, r->hearts, r->dotsLog, r->girlIdleAtEnd, r->ffLog,
                                         r->fbiLog, r->numberedAttemptEvent, r->shootMarks, r->silent, r->ownTitles};
    const std::array<bool, 10> golden = {o.angryMarks, o.hearts, o.dotsLog, o.girlIdleAtEnd, o.ffLog,
                                         o.fbiLog, o.eventWithNumber, o.shootMarks, o.silent, o.ownTitles};
    EXPECT_EQ(extras, golden);
  }
  // Levels run from 1 to 39; the numbers just outside both ends give null, not the nearest row.
  EXPECT_EQ(t.row(0), nullptr);
  EXPECT_EQ(t.row(40), nullptr);
}

TEST(LevelTableFile, HoldsTheInterviewValuesTheGamePlayed) {
  const LevelTable table = realTable();  // the reference below must not outlive it
  const game::InterviewTable& i = table.interview();
  // The values are gathered in one list so that a single loop can compare them and name the field
  // that differs. Timings have to be kept as doubles, since 1.8 passed through a float would not
  // equal 1.8.
  struct Value {
    const char* name;
    double got, golden;
  };
  // The meter values belong together: from 30, five right answers of 14 reach exactly 100, and two
  // wrong ones of 15 reach exactly 0. Changing one of them alone breaks that.
  const Value values[] = {
      {"startFill", i.startFill, 30},
      {"rightStep", i.rightStep, 14},
      {"wrongStep", i.wrongStep, 15},
      {"firstQuestionAfter", i.firstQuestionAfter, 1.8},
      {"answersAfter", i.answersAfter, 4.2},
      {"replyAfter", i.replyAfter, 0.5},
      {"idleAfterWrong", i.idleAfterWrong, 3.0},
      {"interviewerTalks", i.interviewerTalks, 3.0},
      {"interviewerStandsAfter", i.interviewerStandsAfter, 1.5},
      {"interviewerSitsAfter", i.interviewerSitsAfter, 5.5},
      {"nextQuestionAfter", i.nextQuestionAfter, 4.0},
      {"completePanelAfter", i.completePanelAfter, 4.0},
      {"confettiAfter", i.confettiAfter, 2.2},
      {"failedPanelAfter", i.failedPanelAfter, 3.8},
      {"adAfterComplete", i.adAfterComplete, 4.5},
      {"adAfterFailed", i.adAfterFailed, 4.2},
      {"candidateTalksAfter", i.candidateTalksAfter, 0.8},
      {"candidateStopsAfter", i.candidateStopsAfter, 4.8},
  };
  for (const Value& v : values) EXPECT_EQ(v.got, v.golden) << v.name;
}

// A row says only how its level differs: the rest, and its extras when it lists none, are the
// defaults'.
TEST(LevelTableFile, ARowOverridesOnlyWhatItNames) {
  json doc = realDocument();
  doc["defaults"]["extras"] = {"hearts"};
  // The list starts at 0, so entry 4 is level 5. The whole row is replaced by its number and one
  // override; everything else has to come from the defaults.
  doc["levels"][4] = {{"level", 5}, {"sadLasts", 9}};
  // An empty list is a value, not an absent field. json::array() is spelled out because empty
  // braces would not give an array.
  doc["levels"][5] = {{"level", 6}, {"extras", json::array()}};
  LevelTable t;
  std::string error;
  ASSERT_TRUE(LevelTable::parse(doc, "levels.json", t, error)) << error;
  EXPECT_EQ(t.row(5)->sadLasts, 9);
  EXPECT_EQ(t.row(5)->place, t.defaults().place);
  EXPECT_EQ(t.row(5)->outfit, "everyday");
  EXPECT_EQ(t.row(5)->questions, t.defaults().questions);
  // Level 5 has no extras field and inherits hearts. Level 6 has the field, so its empty list
  // replaces the defaults' one rather than being added to it.
  EXPECT_TRUE(t.row(5)->hearts);
  EXPECT_FALSE(t.row(6)->hearts);
}

TEST(LevelTableFile, ABrokenFileIsRefusedNamingLevelFieldAndRange) {
  struct Case {
    const char* what;
    std::function<void(json&)> breakIt;
    // Looked for as a part of the message, so an entry can leave out the file name at the front or
    // stop before a long list of fields ends.
    std::string expected;
  };
  // Indexes count from 0 and messages from 1, so levels[11] is reported as level 12. 1e300 is a
  // valid double but past a float's limit of about 3.4e38, so it has to be refused before it is
  // narrowed. The long name of 30 accented letters is cut to 18, which are 36 bytes in UTF-8.
  // erase(38) drops the last of the 39 rows, and swapping entries 4 and 5 puts number 6 where 5
  // belongs.
  const std::vector<Case> cases = {
      {"too many questions", [](json& d) { d["levels"][11]["questions"] = 11; },
       "level table levels.json: level 12, questions: expected a whole number from 1 to 10, got 11"},
      {"a fraction of a question", [](json& d) { d["levels"][0]["questions"] = 2.5; },
       "level 1, questions: expected a whole number from 1 to 10, got 2.5"},
      {"a time as text", [](json& d) { d["levels"][3]["sadAfter"] = "1.5"; },
       "level 4, sadAfter: expected a number from 0 to 30, got \"1.5\""},
      {"a number past a float", [](json& d) { d["levels"][3]["startFill"] = 1e300; },
       "level 4, startFill: expected a number from 1 to 100, got 1e+300"},
      {"a negative step", [](json& d) { d["defaults"]["wrongStep"] = -5; },
       "defaults, wrongStep: expected a number from 0 to 100, got -5"},
      {"an unknown voice", [](json& d) { d["levels"][2]["replyVoice"] = "boy"; },
       "level 3, replyVoice: expected \"man\", \"girl\" or \"none\", got \"boy\""},
      {"a flag as a number", [](json& d) { d["levels"][0]["rightStepIsStartFill"] = 1; },
       "level 1, rightStepIsStartFill: expected true or false, got 1"},
      {"a misspelt field", [](json& d) { d["levels"][2]["hart"] = true; }, "level 3, hart: unknown field (the fields: questions,"},
      {"an unknown place", [](json& d) { d["levels"][30]["place"] = "snow"; },
       "level 31, place: expected one of cafe, restaurant, park, beach, city_night, living_room, winter, wedding, "
       "cinema, campsite, hill, fair, kitchen, got \"snow\""},
      {"an outfit as a number", [](json& d) { d["defaults"]["outfit"] = 2; },
       "defaults, outfit: expected one of everyday, winter, wedding, got 2"},
      // A long name is cut in the message, between characters.
      {"a long unknown field", [](json& d) { d["levels"][2][repeat("\u00e9", 30)] = true; },
       "level 3, " + repeat("\u00e9", 18) + "...: unknown field"},
      {"a misspelt extra", [](json& d) { d["levels"][1]["extras"] = {"heart"}; },
       "level 2, extras: unknown extra \"heart\" (the extras: angryMarks, hearts,"},
      {"an extra twice", [](json& d) { d["levels"][1]["extras"] = {"hearts", "hearts"}; },
       "level 2, extras: \"hearts\" is given twice"},
      {"a default left out", [](json& d) { d["defaults"].erase("sadLasts"); },
       "defaults, sadLasts: missing (this section gives every field)"},
      {"a level left out", [](json& d) { d["levels"].erase(38); }, "\"levels\" is a list of 39 rows, got 38 rows"},
      {"rows out of order", [](json& d) { std::swap(d["levels"][4], d["levels"][5]); },
       "level 5, level: is 6; the rows are numbered 1 to 39 in order"},
      {"a row without its number", [](json& d) { d["levels"][6].erase("level"); }, "level 7, level: missing;"},
      {"the interview left out", [](json& d) { d.erase("interview"); }, "section \"interview\" is missing"},
      {"a misspelt section", [](json& d) { d["levles"] = json::array(); }, "unknown section \"levles\""},
      {"an interview meter that starts full", [](json& d) { d["interview"]["startFill"] = 100; },
       "interview, startFill: expected a number from 1 to 99, got 100"},
      {"an interview timing missing", [](json& d) { d["interview"].erase("answersAfter"); },
       "interview, answersAfter: missing"},
  };
  const json good = realDocument();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json doc = good;
    c.breakIt(doc);
    LevelTable t;
    std::string error;
    // t is filled from the good file first, so that the last check can tell whether the refused
    // parse touched it.
    ASSERT_TRUE(LevelTable::parse(good, "levels.json", t, error)) << error;
    EXPECT_FALSE(LevelTable::parse(doc, "levels.json", t, error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    // Level 12 has 4 questions, K 3 in the golden rows. The first case sets this same field to 11,
    // so a parse that stored rows while still checking them would be caught here.
    EXPECT_EQ(t.row(12)->questions, 4) << "a refused file leaves the table as it was";
  }
}

// The game refuses to start on a broken table, with the message on standard error.
TEST(LevelTableFile, TheGameRefusesToStartOnABrokenTable) {
  const fs::path data = fs::path(::testing::TempDir()) / "level-table-data";
  // Clears what an earlier run may have left. remove_all deletes symbolic links without following
  // them, so the linked data itself is not touched, here or at the end.
  fs::remove_all(data);
  fs::create_directories(data / "levels");
  // Everything but levels is shared through links. levels has to be a real directory, as writing
  // through a link would overwrite the game's own table. A relative link target is resolved from
  // the link's directory, so the data directory macro needs to be an absolute path.
  for (const auto& e : fs::directory_iterator(SIR_DATA_DIR_FOR_TESTS))
    if (e.path().filename() != "levels") fs::create_directory_symlink(e.path(), data / e.path().filename());
  json doc = realDocument();
  doc["levels"][19]["questions"] = 0;
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the game is started.
  std::ofstream(data / "levels" / "levels.json") << doc.dump();
  const fs::path err = fs::path(::testing::TempDir()) / "level-table-err.txt";
  // quit is piped in so that a game that does start ends instead of waiting for input. The
  // preferences go to the temporary directory, and standard error is kept in a file for the check
  // below. The single quotes let the paths hold spaces, but not a single quote.
  const std::string cmd = "printf 'quit\\n' | '" SIR_GAME_BINARY "' --headless --script - --data '" + data.string() +
                          "' --prefs '" + (data / "prefs.db").string() + "' >/dev/null 2>'" + err.string() + "'";
  // std::system gives a wait status, not the exit code, so WIFEXITED has to hold before
  // WEXITSTATUS means anything. The shell reports the last command of the pipe, which is the game.
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::ifstream in(err);
  // The parentheses around the first argument keep this from being parsed as a function
  // declaration.
  const std::string message((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(message.find("sayitright: level table " + (data / "levels" / "levels.json").string() +
                         ": level 20, questions: expected a whole number from 1 to 10, got 0"),
            std::string::npos)
      << message;
  fs::remove_all(data);
}

}  // namespace
