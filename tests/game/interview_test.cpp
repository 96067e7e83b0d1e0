// The interview scene played through its buttons: first run, rounds won and lost, the repairs
// made when the scene is loaded again, and the mended edge cases.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/register_engine_types.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "flow/register_game_types.h"
#include "game/Keys.h"
#include "interview/InterviewRounds.h"
#include "level/LevelTable.h"
#include "platform/BridgeObjects.h"
#include "services/GameApplication.h"

namespace {

namespace keys = game::keys;

// One saved round, with a field for each key that storeRound writes. fill is in points out of 100,
// so a stored 30 is a meter that reads 0.3.
struct Stored {
  int sss = 0, question = 0, rounds = 0, dots = 0;
  float fill = 0;
  std::string lvf, lvcc;
};

class InterviewTest : public ::testing::Test {
 protected:
  // The sink and the stream subscription are attached before the services start, so their first
  // lines are caught too. The store, settings and level table are handed over before
  // ensureServices runs, and the build is loaded last.
  void SetUp() override {
    engine::register_engine_types(rt.registry);
    game::register_game_types(rt.registry);
    rt.log.addSink(&ring);
    sub = rt.stream.subscribe([this](std::string_view l) { lines.emplace_back(l); });
    store.openInMemory();
    w().setService<engine::PreferenceStore>(&store);
    settings.settings = {{"levels", {{{"scene", "Interview"}, {"index", 4}, {"number", 4}}}}};
    w().setService<game::ServicesSettings>(&settings);
    std::string error;
    ASSERT_TRUE(game::LevelTable::load(rt.assets, levels, error)) << error;
    w().setService<game::LevelTable>(&levels);
    game::ensureServices(w());
    ASSERT_TRUE(rt.scenes.loadBuild("interview", error)) << error;
  }
  // rt is the first member and so the last one destroyed: left alone, its world would outlive the
  // store, settings and table it points to. Resetting the world here ends it while they, the sink
  // and the subscriber still exist.
  void TearDown() override {
    rt.world.reset();
    rt.stream.unsubscribe(sub);
    rt.log.removeSink(&ring);
  }

  engine::World& w() { return *rt.world; }
  void load() { ASSERT_TRUE(w().loadSceneNow("Interview")); }
  // Loads the scene and taps play on its first frame.
  void play() {
    load();
    // The stored round is read and repaired in this frame, before the tap. The pause before the
    // first question runs from here, not from the tap.
    frames(1);
    tap("Canvas/HomeUI/Play");
  }
  // Writes all seven keys, so nothing from an earlier case in the same test is left over. Call it
  // before load(), because the round is read as the scene starts.
  void storeRound(const Stored& s) {
    store.setInt(keys::Sss, s.sss);
    store.setInt(keys::Question, s.question);
    store.setInt(keys::Rounds, s.rounds);
    store.setInt(keys::Dots, s.dots);
    store.setFloat(keys::Fillabout, s.fill);
    store.setString(keys::LVF, s.lvf);
    store.setString(keys::Lvcc, s.lvcc);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w().frame();
  }
  // One second is 60 frames. Rounding matters: 4.1 * 60 comes out just under 246 in floating
  // point, and a plain cast would run 245 frames.
  void seconds(double s) { frames(static_cast<int>(std::lround(s * 60))); }
  game::GameManager& gm() {
    auto* g = w().findObjectOfType<game::GameManager>();
    EXPECT_NE(g, nullptr);
    return *g;
  }
  engine::Object* at(const std::string& path) {
    engine::Object* o = w().find(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  bool shown(const std::string& path) { return at(path)->activeInTree(); }
  std::string text(const engine::Ref<engine::Text>& t) { return t ? t->text : "(no label)"; }
  std::string controllerOf(const std::string& path) {
    auto* a = at(path)->get<engine::Animator>();
    return a && a->controller ? a->controller->name : "none";
  }
  // Taps like a finger: the object becomes the selected one and its bindings run.
  void tap(const std::string& path) {
    engine::Object* o = at(path);
    if (!o) return;
    // The tap is queued and takes effect in the frame that follows, so every tap also moves the
    // clock on by one frame.
    w().queueInput([o] { engine::tap(*o); });
    w().frame();
  }
  // Runs frames until the answer buttons are up, then taps the right or the wrong one.
  void answerRight(bool right) {
    // Shown buttons are not enough: a tap while the last answer is still being played out changes
    // nothing, so the wait also needs ans_bool to be cleared.
    auto up = [this] { return shown("Canvas/GameUI/1") && shown("Canvas/GameUI/2") && !gm().ans_bool; };
    // Twelve seconds covers the wait from one answer to the next pair of buttons: 4.0 s to the
    // next question and 4.2 s to its answers, 8.2 s in all.
    for (int i = 0; i < 60 * 12 && !up(); ++i) w().frame();
    ASSERT_TRUE(up()) << "answers never shown";
    const int a = gm().AnsAt.at(static_cast<std::size_t>(store.getInt(keys::Question)));
    ASSERT_TRUE(a == 1 || a == 2);
    tap("Canvas/GameUI/" + std::to_string(right ? a : 3 - a));
  }
  // Counts the lines that contain the fragment, a line once however often it occurs there. lines
  // is not cleared by a scene load, so counts add up over the test.
  int count(const std::string& fragment) const {
    int n = 0;
    for (const auto& l : lines) n += l.find(fragment) != std::string::npos;
    return n;
  }
  bool seen(const std::string& fragment) const {
    for (const auto& l : lines)
      if (l.find(fragment) != std::string::npos) return true;
    return false;
  }
  // The English text of question q's field, upper-cased as the game shows it.
  std::string english(int q, const char* field) {
    const nlohmann::json* en = rt.assets.json("content/en.json");
    // Questions are numbered from 1 but the JSON list starts at 0, so question 6 is entry 5.
    // Without the content file the result is empty.
    std::string t = en ? (*en)["interview"][static_cast<std::size_t>(q - 1)][field].get<std::string>() : "";
    for (char& ch : t) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return t;
  }
  float meter() { return gm().LevelFill->fillAmount(); }
  // Frames until the meter reads exactly 0; false after ten seconds.
  bool untilEmpty() {
    for (int i = 0; i < 600; ++i) {
      if (meter() == 0.0f) return true;
      w().frame();
    }
    return false;
  }

  // A log line that is exactly `line`.
  bool logged(const std::string& line) const {
    // A whole-line match, for messages too short to search by fragment: "15" would also be found
    // inside longer lines.
    for (const auto& l : ring.lines())
      if (l.text == line) return true;
    return false;
  }

  engine::Runtime rt{SIR_DEFAULT_DATA_DIR};
  engine::PreferenceStore store{rt.log};
  engine::RingLogSink ring;
  game::ServicesSettings settings;
  game::LevelTable levels;
  std::vector<std::string> lines;
  int sub = 0;
};

TEST_F(InterviewTest, FirstRunStartsRoundOneAndPutsTheFirstQuestionAfterItsPause) {
  load();
  frames(1);
  EXPECT_EQ(store.getInt(keys::Sss), 100);
  EXPECT_EQ(store.getInt(keys::Question), 1);
  EXPECT_EQ(store.getInt(keys::Rounds), 1);
  EXPECT_EQ(store.getInt(keys::Dots), 0);
  EXPECT_FLOAT_EQ(store.getFloat(keys::Fillabout), 30.0f);
  EXPECT_EQ(text(gm().Rounds), "ROUND 01");
  EXPECT_EQ(text(gm().RoundHome), "ROUND 01");
  EXPECT_TRUE(seen("app target-fps 60"));
  EXPECT_TRUE(seen("app sleep never"));
  EXPECT_TRUE(shown("Canvas/HomeUI"));
  EXPECT_FALSE(shown("Canvas/GameUI"));
  for (const char* p : {"Canvas/Confetti", "Canvas/LevelCompleted", "Canvas/LevelFailed"}) EXPECT_FALSE(shown(p)) << p;
  EXPECT_FALSE(at("Canvas/Camera")->get<engine::Animator>()->enabled());

  tap("Canvas/HomeUI/Play");
  EXPECT_TRUE(shown("Canvas/GameUI"));
  EXPECT_FALSE(shown("Canvas/HomeUI"));
  EXPECT_TRUE(at("Canvas/Camera")->get<engine::Animator>()->enabled());
  seconds(1.0);
  EXPECT_EQ(controllerOf("Canvas/Camera/Interviewer"), "InterviewerTalk");
  EXPECT_NEAR(meter(), 0.3f, 1e-6);
  EXPECT_FALSE(shown("Canvas/GameUI/QuestionBase"));

  // Question 1 comes 1.8 s after the first frame (frame 108), its answers 4.2 s later.
  while (w().frameIndex() < 108) w().frame();
  EXPECT_FALSE(shown("Canvas/GameUI/QuestionBase"));
  w().frame();
  EXPECT_TRUE(shown("Canvas/GameUI/QuestionBase"));
  EXPECT_EQ(text(gm().Qautiontxt), english(1, "q"));
  // A literal opening is checked as well, because english() gives an empty string without the
  // content file, and an empty label would then match it.
  EXPECT_EQ(text(gm().Qautiontxt).rfind("WELCOME! PLEASE", 0), 0u);
  EXPECT_TRUE(ring.contains("Attempt: level_attempts_4 -- 4"));
  EXPECT_TRUE(seen("event level_attempts_4 Interview"));
  EXPECT_FALSE(shown("Canvas/GameUI/1"));
  seconds(4.2);
  EXPECT_TRUE(shown("Canvas/GameUI/1"));
  EXPECT_TRUE(shown("Canvas/GameUI/2"));
  EXPECT_EQ(text(gm().Ans1), english(1, "a1"));
  EXPECT_EQ(text(gm().Ans2), english(1, "a2"));
  EXPECT_EQ(controllerOf("Canvas/Camera/Interviewer"), "InterviewerIdle");
}

TEST_F(InterviewTest, FiveRightAnswersWinTheRoundAndTheNextVisitStartsRoundTwoAtQuestionSix) {
  play();
  std::vector<float> fills;
  for (int i = 0; i < 5; ++i) {
    answerRight(true);
    fills.push_back(store.getFloat(keys::Fillabout));
    if (i == 0) {
      EXPECT_EQ(controllerOf("Canvas/Camera/Interviewer"), "InterviewerTalk");
      // The meter moves 0.03 a frame, from the tap's frame on: 14 points take five frames.
      EXPECT_NEAR(meter(), 0.33f, 1e-6);
      // Three steps of 0.03 take 0.33 to 0.42. The next one stops at the target 0.44 instead of
      // going on to 0.45.
      frames(3);
      EXPECT_NEAR(meter(), 0.42f, 1e-6);
      frames(1);
      EXPECT_NEAR(meter(), 0.44f, 1e-6);
      // A second tap while the first is played out changes nothing.
      tap("Canvas/GameUI/" + gm().str);
      EXPECT_FLOAT_EQ(store.getFloat(keys::Fillabout), 44.0f);
      EXPECT_EQ(store.getInt(keys::Dots), 1);
    }
  }
  // Each right answer adds 14 points to the 30 at the start. Whole numbers this small are exact in
  // a float, so plain equality holds.
  EXPECT_EQ(fills, (std::vector<float>{44, 58, 72, 86, 100}));
  // The win is stored with the fifth answer itself, long before the panel: the round moves on, the
  // dots go back to 0 and Lvcc stays "Yes" until the scene is loaded again.
  EXPECT_EQ(store.getInt(keys::Rounds), 2);
  EXPECT_EQ(store.getInt(keys::Dots), 0);
  EXPECT_EQ(store.getInt(keys::Question), 6);
  EXPECT_EQ(store.getString(keys::Lvcc), "Yes");
  for (const char* d : {"Dot1", "Dot5"}) EXPECT_TRUE(shown(std::string("Canvas/GameUI/Dots/") + d + "/Lit")) << d;

  // The waits add up to just past the timings of the interview table: 1.5 s for the interviewer to
  // stand, 2.25 s for the confetti due at 2.2, and 4.05 s for the panel due at 4.0.
  seconds(1.5);
  EXPECT_EQ(controllerOf("Canvas/Camera/Interviewer"), "InterviewerStand");
  EXPECT_FLOAT_EQ(meter(), 1.0f);
  EXPECT_FALSE(shown("Canvas/Confetti"));
  seconds(0.75);
  EXPECT_TRUE(shown("Canvas/Confetti"));
  EXPECT_EQ(count("sound confetti"), 1);
  EXPECT_FALSE(shown("Canvas/LevelCompleted"));
  seconds(1.8);
  EXPECT_TRUE(shown("Canvas/LevelCompleted"));
  EXPECT_EQ(count("sound level_clear"), 1);
  EXPECT_EQ(text(gm().LevelCompletedTXT), "ROUND 01 COMPLETED!");
  EXPECT_EQ(text(gm().Acurecy), "RESULT 100%");
  EXPECT_TRUE(seen("services save-level 4"));
  EXPECT_TRUE(seen("event completed_level_4 Interview"));
  EXPECT_FALSE(seen("services next-level"));

  tap("Canvas/LevelCompleted/Card/Button");
  EXPECT_TRUE(seen("scene Interview"));
  EXPECT_EQ(store.getString(keys::Lvcc), "No");
  EXPECT_FLOAT_EQ(store.getFloat(keys::Fillabout), 30.0f);
  seconds(2);
  EXPECT_EQ(text(gm().Rounds), "ROUND 02");
  EXPECT_EQ(text(gm().Qautiontxt), english(6, "q"));
  EXPECT_FALSE(shown("Canvas/GameUI/Dots/Dot1/Lit"));
}

struct FailCase {
  int rounds, firstQuestion;
  const char* title;
};

TEST_F(InterviewTest, TwoWrongAnswersEmptyTheMeterAndFailTheRound) {
  // Both rounds start at 30 points, and two wrong answers take them to 15 and then to 0.
  for (const FailCase& c : {FailCase{1, 1, "ROUND 01 FAILED!"}, FailCase{2, 6, "ROUND 02 FAILED!"}}) {
    SCOPED_TRACE(c.title);
    storeRound({100, c.firstQuestion, c.rounds, 0, 30, "", ""});
    play();
    answerRight(false);
    EXPECT_TRUE(logged("15"));
    answerRight(false);
    EXPECT_FLOAT_EQ(store.getFloat(keys::Fillabout), 0.0f);
    EXPECT_EQ(store.getString(keys::LVF), "yes");
    // The stored fill drops to 0 at the tap, while the meter sinks by 0.03 a frame. The 3.8 s to
    // the panel count from the moment the meter reads 0, so that moment is found first.
    ASSERT_TRUE(untilEmpty());
    const double emptied = w().time();
    while (!shown("Canvas/LevelFailed") && w().time() < emptied + 5) w().frame();
    EXPECT_NEAR(w().time() - emptied, 3.8, 1.5 / 60);
    EXPECT_EQ(text(gm().LevelFaildTXT), c.title);
    EXPECT_EQ(store.getInt(keys::Question), c.firstQuestion);
    EXPECT_FALSE(gm().ans_bool);
    seconds(6);
    EXPECT_FALSE(shown("Canvas/GameUI/QuestionBase")) << "no question after the loss";
    EXPECT_FALSE(shown("Canvas/LevelCompleted"));

    tap("Canvas/LevelFailed/Card/Button");
    EXPECT_FLOAT_EQ(store.getFloat(keys::Fillabout), 30.0f);
    EXPECT_EQ(store.getInt(keys::Dots), 0);
    EXPECT_EQ(store.getString(keys::LVF), "no");
    EXPECT_EQ(store.getInt(keys::Question), c.firstQuestion);
  }
}

TEST_F(InterviewTest, TheInterviewIsHeardMusicTapsVoicesAndTheJingles) {
  play();
  EXPECT_EQ(count("sound music"), 1);
  EXPECT_EQ(count("sound tap"), 1) << "the play button";
  answerRight(false);
  EXPECT_EQ(count("sound voice_girl_"), 1) << "the interviewer asks";
  EXPECT_EQ(count("sound voice_man_"), 1) << "the candidate answers";
  EXPECT_EQ(count("sound tap"), 2);
  answerRight(false);
  while (!shown("Canvas/LevelFailed") && w().time() < 60) w().frame();
  EXPECT_EQ(count("sound level_failed"), 1);
  tap("Canvas/LevelFailed/Card/Button");
  EXPECT_EQ(count("sound retry"), 1);
}

struct RepairCase {
  const char* what;
  Stored before, after;
  const char* title;
};

TEST_F(InterviewTest, LoadingTheSceneRepairsTheStoredRound) {
  // The rules behind the rows: a meter at 0 or over 100 restarts the round at its first question,
  // 1 or 6, with 30 points and no dots; a "yes" in LVF with points left only clears the mark; a
  // "Yes" in Lvcc refills the meter whatever it holds, and round 3 wraps to round 1; a question
  // past the last one goes back to round 1. A round in progress is left alone.
  const RepairCase cases[] = {
      {"meter emptied in round 2", {100, 9, 2, 3, 0, "yes", ""}, {100, 6, 2, 0, 30, "no", ""}, "ROUND 02"},
      {"meter over full in round 1", {100, 4, 1, 2, 120, "", ""}, {100, 1, 1, 0, 30, "", ""}, "ROUND 01"},
      {"lost mark with a live meter", {100, 3, 1, 2, 45, "yes", ""}, {100, 3, 1, 2, 45, "no", ""}, "ROUND 01"},
      {"round 1 won", {100, 6, 2, 0, 71, "", "Yes"}, {100, 6, 2, 0, 30, "", "No"}, "ROUND 02"},
      {"round 2 won ends the cycle", {100, 10, 3, 0, 100, "", "Yes"}, {100, 1, 1, 0, 30, "", "No"}, "ROUND 01"},
      {"interrupted round goes on", {100, 3, 1, 2, 58, "", ""}, {100, 3, 1, 2, 58, "", ""}, "ROUND 01"},
      {"round 2 left before its last answer goes on", {100, 10, 2, 4, 86, "", ""}, {100, 10, 2, 4, 86, "", ""}, "ROUND 02"},
      {"question out of range starts round 1 clean", {100, 12, 1, 4, 50, "", ""}, {100, 1, 1, 0, 30, "", ""}, "ROUND 01"},
  };
  for (const RepairCase& c : cases) {
    SCOPED_TRACE(c.what);
    storeRound(c.before);
    load();
    frames(1);
    EXPECT_EQ(store.getInt(keys::Question), c.after.question);
    EXPECT_EQ(store.getInt(keys::Rounds), c.after.rounds);
    EXPECT_EQ(store.getInt(keys::Dots), c.after.dots);
    EXPECT_FLOAT_EQ(store.getFloat(keys::Fillabout), c.after.fill);
    EXPECT_EQ(store.getString(keys::LVF), c.after.lvf);
    EXPECT_EQ(store.getString(keys::Lvcc), c.after.lvcc);
    EXPECT_EQ(text(gm().RoundHome), c.title);
    // activeSelf is read instead of shown(): GameUI is hidden until play is tapped, so no dot is
    // active in the tree yet. With 2 stored dots, Dot1 and Dot2 must be lit.
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(at("Canvas/GameUI/Dots/Dot" + std::to_string(i + 1) + "/Lit")->activeSelf(), i < c.after.dots) << i;
  }
}

TEST_F(InterviewTest, RoundTwoLeftAtQuestionTenIsWonWithItsLastAnswer) {
  storeRound({100, 10, 2, 4, 86, "", ""});
  play();
  seconds(2);
  EXPECT_EQ(text(gm().Qautiontxt), english(10, "q"));
  answerRight(true);
  EXPECT_EQ(store.getInt(keys::Rounds), 3);
  // Round 1's win moves on to question 6, but this one leaves question 10 in place; the wrap to
  // question 1 of round 1 is made by the load that follows.
  EXPECT_EQ(store.getInt(keys::Question), 10);
  seconds(4.1);
  EXPECT_EQ(text(gm().LevelCompletedTXT), "ROUND 02 COMPLETED!");
  tap("Canvas/LevelCompleted/Card/Button");
  frames(1);
  EXPECT_EQ(store.getInt(keys::Question), 1);
  EXPECT_EQ(store.getInt(keys::Rounds), 1);
}

TEST_F(InterviewTest, AnAnswerThatEmptiesTheMeterLosesTheRoundEvenAtTheFifthDot) {
  // With 4 dots this answer is the fifth, but 15 points off 13 empty the meter. The loss goes
  // before the full row of dots, so neither Rounds nor Lvcc may change.
  storeRound({100, 5, 1, 4, 13, "", ""});
  play();
  answerRight(false);
  EXPECT_EQ(store.getInt(keys::Rounds), 1);
  EXPECT_EQ(store.getString(keys::Lvcc), "");
  seconds(6);
  EXPECT_TRUE(shown("Canvas/LevelFailed"));
  EXPECT_FALSE(shown("Canvas/LevelCompleted"));
  EXPECT_FALSE(shown("Canvas/Confetti"));
  EXPECT_EQ(text(gm().LevelFaildTXT), "ROUND 01 FAILED!");
  EXPECT_EQ(store.getInt(keys::Question), 1);
  EXPECT_FALSE(seen("completed_level"));
}

TEST_F(InterviewTest, TheKeptAnswerIsJudgedByTheQuestionJustAnswered) {
  // Frames around the buttons, so that keeping a frame and keeping the tapped button differ.
  load();
  frames(1);
  engine::Object* frame1 = w().createObject("Frame1", at("Canvas/GameUI"));
  engine::Object* frame2 = w().createObject("Frame2", at("Canvas/GameUI"));
  gm().Ans1Base = frame1;
  gm().Ans2Base = frame2;
  tap("Canvas/HomeUI/Play");
  // Question 1's right answer is 2, question 2's is 1.
  ASSERT_EQ(gm().AnsAt.at(1), 2);
  ASSERT_EQ(gm().AnsAt.at(2), 1);
  seconds(6.5);
  at("Canvas/GameUI/2")->setActive(true);
  tap("Canvas/GameUI/2");
  // Button 2 is right for question 1. Judged by question 2, whose right answer is 1, the same tap
  // would be taken as wrong.
  EXPECT_TRUE(gm().waitOBJ == frame2);
  EXPECT_TRUE(frame2->activeSelf());
  EXPECT_FALSE(frame1->activeSelf());
  // A wrong answer keeps the tapped button itself.
  seconds(8.5);
  at("Canvas/GameUI/2")->setActive(true);
  tap("Canvas/GameUI/2");
  EXPECT_TRUE(gm().waitOBJ == at("Canvas/GameUI/2"));
}

TEST_F(InterviewTest, AMeterThatStartsFullStillMovesToTheStoredFill) {
  load();
  // From 1.0 to 0.3 at 0.03 a frame takes 24 frames, within the 30 of half a second.
  gm().LevelFill->setFillAmount(1.0f);
  seconds(0.5);
  EXPECT_NEAR(meter(), 0.3f, 1e-6);
}

TEST_F(InterviewTest, ATapOnAnObjectNotNamedByANumberIsIgnored) {
  play();
  seconds(6.5);
  // "1a" starts with a digit, so a parser that stops at the first other character would accept it
  // as 1.
  for (const char* name : {"Answer", "1a", ""}) {
    SCOPED_TRACE(name);
    ring.clear();
    engine::Object* button = at("Canvas/GameUI/1");
    button->setName(name);
    // Queued by pointer rather than through tap(), which finds the button by its path: the path no
    // longer matches while the button is renamed.
    w().queueInput([button] { engine::tap(*button); });
    w().frame();
    button->setName("1");
    EXPECT_TRUE(ring.contains("is not an answer named by its number; tap ignored"));
    EXPECT_FLOAT_EQ(store.getFloat(keys::Fillabout), 30.0f);
    EXPECT_EQ(store.getInt(keys::Question), 1);
    EXPECT_EQ(store.getInt(keys::Dots), 0);
    EXPECT_FALSE(gm().ans_bool);
  }
  answerRight(true);
  EXPECT_FLOAT_EQ(store.getFloat(keys::Fillabout), 44.0f);
}

TEST_F(InterviewTest, AQuestionPastTheEndOfTheListsShowsNothingAndCountsAsWrong) {
  play();
  // Only entry 0 is left, so question 1 is out of range in each of these lists, and the lists by
  // language are emptied so that they cannot fill the gap. This has to be done before the question
  // comes at 1.8 s.
  gm().Questions = {""};
  gm().AnsTrue = {""};
  gm().AnsAt = {0};
  gm().QuestionsByLanguage.clear();
  gm().AnsTrueByLanguage.clear();
  seconds(6.5);
  EXPECT_EQ(text(gm().Qautiontxt), "");
  EXPECT_EQ(text(gm().Ans1), "");
  EXPECT_TRUE(ring.contains("GameManager: Questions has no entry 1 (it has 1)"));
  EXPECT_TRUE(ring.contains("GameManager: AnsTrue has no entry 1"));
  EXPECT_EQ(text(gm().Ans2), english(1, "a2"));
  tap("Canvas/GameUI/1");
  EXPECT_TRUE(ring.contains("GameManager: AnsAt has no entry 1"));
  EXPECT_FLOAT_EQ(store.getFloat(keys::Fillabout), 15.0f);
}

TEST_F(InterviewTest, QuestionsFollowTheStoredLanguage) {
  struct Case {
    int language;
    std::string start;  // the first question's opening, upper-cased
    bool warned;
  } const cases[] = {{3, "ようこそ", false}, {10, "ДОБРО ПОЖАЛОВАТЬ", false}, {7, "WILLKOMMEN", false},
                     {0, "WELCOME!", false}, {42, "WELCOME!", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    ring.clear();
    store.setInt(keys::CurrentLanguage, c.language);
    play();
    seconds(2);
    // rfind from position 0 tests the start only. The openings are literals because the game's
    // upper-casing goes beyond ASCII, as the Russian case shows, while english() changes single
    // bytes.
    EXPECT_EQ(text(gm().Qautiontxt).rfind(c.start, 0), 0u) << text(gm().Qautiontxt);
    EXPECT_EQ(ring.contains("is not 1..11; showing English"), c.warned);
  }
}

}  // namespace
