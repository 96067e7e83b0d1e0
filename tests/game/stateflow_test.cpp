// The single-scene level flow: its five states driven by time, the services' level sequence and
// the play panel's buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/register_engine_types.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "flow/Game.h"
#include "flow/QuizRound.h"
#include "flow/register_game_types.h"
#include "platform/BridgeObjects.h"
#include "services/AdNetwork.h"
#include "services/GameApplication.h"
#include "services/Singleton.h"

namespace {

using State = game::Game::State;

// Runs the whole flow without a window, in a new runtime for each test. SetUp prepares the types,
// log, line stream, store and scene build. A test then calls start() to make the services and load
// the scene, and moves time on with frames(), until() or tap(). Results are read from the game's
// state, from the log in ring and from the event lines in lines.
class StateFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::register_engine_types(rt.registry);
    game::register_game_types(rt.registry);
    rt.log.addSink(&ring);
    // The view is copied into a string of its own, since the tests read the lines long after the
    // callback has returned.
    sub = rt.stream.subscribe([this](std::string_view l) { lines.emplace_back(l); });
    store.openInMemory();
    w().setService<engine::PreferenceStore>(&store);
    std::string error;
    ASSERT_TRUE(rt.scenes.loadBuild("single-scene", error)) << error;
  }
  void TearDown() override {
    // The world holds plain pointers to store and settings. Both are declared after rt and so are
    // destroyed before it, which is why the world has to go here, while they still exist.
    rt.world.reset();
    rt.stream.unsubscribe(sub);
    rt.log.removeSink(&ring);
  }
  // Starts the services with `levels` levels (indexes 1.., numbers 11..) and loads the scene.
  void start(int levels, const char* loaded = "now", bool rewardedReady = true) {
    nlohmann::json list = nlohmann::json::array();
    // For i = 2 this gives scene Level2, index 2, number 12. Number and index differ on purpose in
    // the checks: the screen shows the number, while events and saves carry the index.
    for (int i = 1; i <= levels; ++i) list.push_back({{"scene", "Level" + std::to_string(i)}, {"index", i}, {"number", 10 + i}});
    settings.settings = {{"levels", list}, {"loaded", loaded}, {"rewardedReady", rewardedReady}};
    // The settings must be registered before ensureServices, and the services must exist before
    // the scene with the flow is loaded.
    w().setService<game::ServicesSettings>(&settings);
    game::ensureServices(w());
    ASSERT_TRUE(w().loadSceneNow("SingleScene"));
  }
  engine::World& w() { return *rt.world; }
  game::Game& g() { return *w().findObjectOfType<game::Game>(); }
  game::GameApplication& app() { return *game::SingletonPersistent<game::GameApplication>::Instance(w()); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) w().frame();
  }
  // Runs frames until the flow is in state s; returns the frame index at which it got there.
  std::int64_t until(State s, int maxFrames = 600) {
    // Runs no frame if the flow is already in s. If the limit is reached, the check below fails,
    // but the test goes on and still gets a frame number.
    for (int i = 0; i < maxFrames && g().state != s; ++i) w().frame();
    EXPECT_EQ(g().state, s);
    // frameIndex() has already moved on when frame() returns, so one is taken off to name the
    // frame that made the change.
    return w().frameIndex() - 1;
  }
  void toPlay() {
    until(State::PLAY);
  }
  bool shown(const char* panel) { return w().find(std::string("Canvas/") + panel)->activeInTree(); }
  void tap(const std::string& path) {
    engine::Object* o = w().find(path);
    ASSERT_NE(o, nullptr) << path;
    // The tap is queued and delivered inside the next frame, as real input would be. On return one
    // whole frame has passed, so a test that counts frames has to include it.
    w().queueInput([o] { engine::tap(*o); });
    w().frame();
  }
  void tapAnswer(bool right) {
    const int r = w().findObjectOfType<game::QuizRound>()->right;
    ASSERT_TRUE(r == 1 || r == 2);
    // The answers are numbered 1 and 2, so 3 - r is the other one: if right is 2, the wrong button
    // is 1.
    tap("Canvas/Play/" + std::to_string(right ? r : 3 - r));
  }
  int count(const std::string& fragment) const {
    int n = 0;
    // Counts lines, not occurrences, and matches anywhere in a line. A fragment without its
    // number, such as "services save-level", therefore counts the saves of all levels.
    for (const auto& l : lines) n += l.find(fragment) != std::string::npos;
    return n;
  }

  // A log line that is exactly `line`.
  bool logged(const std::string& line) const {
    for (const auto& l : ring.lines())
      if (l.text == line) return true;
    return false;
  }

  // rt has to stay the first of these members, because store is built from its log.
  engine::Runtime rt{SIR_DEFAULT_DATA_DIR};
  engine::PreferenceStore store{rt.log};
  engine::RingLogSink ring;
  game::ServicesSettings settings;
  std::vector<std::string> lines;
  int sub = 0;
};

TEST_F(StateFlowTest, SplashStaysThreeSecondsThenLoadingJustOverOneSecondThenPlay) {
  start(2);
  frames(1);
  EXPECT_EQ(g().state, State::SPLASH);
  // The services are ready after the first frame, yet the splash stays: it keeps its minimum time
  // even when there is nothing to wait for.
  EXPECT_TRUE(app().HasLoaded());
  EXPECT_TRUE(shown("Splash"));
  // stateTime counts the frame it is in: frame 179 ends at 3.0 s, frame 180 is the first past it.
  const std::int64_t left = until(State::LOADING);
  EXPECT_EQ(left, 180);
  EXPECT_FALSE(shown("Splash"));
  EXPECT_TRUE(shown("Loading"));
  EXPECT_TRUE(ring.contains("Load level Level1"));
  const std::int64_t played = until(State::PLAY);
  // Sixty frames of 1/60 s are exactly 1 s, which is not yet more than 1 s, so the change comes
  // with the 61st.
  EXPECT_EQ(played - left, 61) << "loading lasts until more than 1 s has passed";
  EXPECT_FALSE(shown("Loading"));
  EXPECT_TRUE(shown("Play"));
  EXPECT_EQ(g().levelIndexText->text, "Level 11");
  EXPECT_TRUE(g().levelIndexText->rich);
  EXPECT_TRUE(ring.contains("Attempt: level_attempts_1"));
  EXPECT_EQ(count("event level_attempts_1 Level1"), 1);
  EXPECT_TRUE(g().hasRewardedAds);
  EXPECT_TRUE(g().skipButton->interactable);
}

TEST_F(StateFlowTest, ServicesThatNeverLoadKeepTheSplash) {
  start(2, "never");
  // 600 frames are 10 s, far beyond the 3 s of the splash, so time alone must not be enough to
  // leave it.
  frames(600);
  EXPECT_EQ(g().state, State::SPLASH);
  EXPECT_TRUE(shown("Splash"));
}

TEST_F(StateFlowTest, AFinishedSequenceGoesFromTheSplashToTheEnd) {
  start(1);
  // The only level is used up before the splash is over. The flow then leaves at the usual frame
  // 180, but for END and not for LOADING.
  ASSERT_FALSE(app().NextLevel());
  EXPECT_EQ(until(State::END), 180);
  EXPECT_TRUE(logged("end"));
  EXPECT_TRUE(shown("End"));
  EXPECT_FALSE(shown("Splash"));
}

TEST_F(StateFlowTest, TheRightAnswerWinsAndNextGoesThroughTheInterstitial) {
  start(2);
  toPlay();
  auto* round = w().findObjectOfType<game::QuizRound>();
  // The expected texts are read from the content file itself, so rewording a question does not
  // break the test.
  const nlohmann::json& first = (*rt.assets.json("content/en.json"))["levels"]["1"][0];
  EXPECT_EQ(round->question->text, first["q"].get<std::string>());
  EXPECT_EQ(round->answer1->text, first["a1"].get<std::string>());
  // Outside their states, win and next do nothing.
  g().NextLevel();
  frames(2);
  EXPECT_EQ(count("ad interstitial"), 0);

  tapAnswer(true);
  EXPECT_EQ(g().state, State::RESULT);
  EXPECT_TRUE(shown("Result"));
  EXPECT_FALSE(shown("Play"));
  EXPECT_EQ(count("services save-level 1"), 1);
  EXPECT_EQ(count("event completed_level_1 Level1"), 1);
  // A second win in RESULT must be ignored. Otherwise the level would be reported as completed
  // twice.
  g().WinLevel();
  EXPECT_EQ(count("event completed_level_1"), 1);

  tap("Canvas/Result/Card/Next");
  EXPECT_EQ(count("ad interstitial shown"), 1);
  EXPECT_EQ(g().state, State::RESULT) << "moving on waits for the interstitial to close";
  frames(1);
  EXPECT_EQ(count("ad interstitial closed"), 1);
  EXPECT_TRUE(ring.contains("NextLevel_Internal Game Level1"));
  // The level is saved once on winning and once more on moving on, hence 2, while the sequence
  // advances just once.
  EXPECT_EQ(count("services save-level 1"), 2);
  EXPECT_EQ(count("services next-level 2"), 1);
  EXPECT_EQ(g().state, State::LOADING);
  EXPECT_FALSE(shown("Result"));
  toPlay();
  EXPECT_EQ(g().levelIndexText->text, "Level 12");
  const nlohmann::json& second = (*rt.assets.json("content/en.json"))["levels"]["2"][0];
  EXPECT_EQ(round->question->text, second["q"].get<std::string>());
}

TEST_F(StateFlowTest, NextAfterTheLastLevelEndsTheFlow) {
  start(1);
  toPlay();
  tapAnswer(true);
  g().NextLevel();
  frames(2);
  EXPECT_EQ(count("services next-level none"), 1);
  EXPECT_EQ(g().state, State::END);
  EXPECT_TRUE(shown("End"));
  // The ready handler is gone: a video becoming ready no longer reaches the flow.
  g().hasRewardedAds = false;
  app().ads().setRewardedReady(false);
  app().ads().setRewardedReady(true);
  EXPECT_FALSE(g().hasRewardedAds);
}

TEST_F(StateFlowTest, TheWrongAnswerShowsTheHintThenRestartsTheLevel) {
  start(2);
  toPlay();
  // Worked out before the tap, so that the later checks look at the very button that was tapped,
  // whatever the restarted round holds.
  const int wrong = 3 - w().findObjectOfType<game::QuizRound>()->right;
  const std::string wrongPath = "Canvas/Play/" + std::to_string(wrong);
  tapAnswer(false);
  EXPECT_EQ(g().state, State::PLAY);
  EXPECT_TRUE(w().find("Canvas/Play/Hint")->activeInTree());
  EXPECT_FALSE(w().find("Canvas/Play/1")->get<engine::Button>()->interactable);
  // The tapped answer is marked, both look let down, and the jingle says it.
  EXPECT_EQ(w().find(wrongPath)->get<engine::Image>()->sprite->name, "btn_answer_wrong");
  frames(30);
  EXPECT_EQ(w().find("Canvas/Play/Man")->get<engine::Image>()->sprite->name, "man_sad");
  EXPECT_EQ(w().find("Canvas/Play/Girl")->get<engine::Image>()->sprite->name, "girl_sad");
  EXPECT_EQ(count("sound level_failed"), 1);
  until(State::LOADING, 180);
  toPlay();
  EXPECT_FALSE(w().find("Canvas/Play/Hint")->activeInTree());
  EXPECT_TRUE(w().find("Canvas/Play/1")->get<engine::Button>()->interactable);
  EXPECT_EQ(w().find(wrongPath)->get<engine::Image>()->sprite->name, "btn_answer_none");
  // The pose is checked a frame after play begins again, which gives the picture time to change
  // from the sad one.
  frames(1);
  EXPECT_NE(w().find("Canvas/Play/Man")->get<engine::Image>()->sprite->name, "man_sad");
  // Each entry into PLAY counts as an attempt, so the restart makes it two, and a wrong answer
  // never reports a completed level.
  EXPECT_EQ(count("event level_attempts_1"), 2);
  EXPECT_EQ(count("completed_level"), 0);
}

TEST_F(StateFlowTest, TheRetryButtonRestartsAtOnceAndTheLateTimerLeavesTheNextTryAlone) {
  start(2);
  toPlay();
  tapAnswer(false);
  frames(10);
  tap("Canvas/Play/Hint");
  EXPECT_EQ(g().state, State::LOADING) << "the Retry pill is a button";
  EXPECT_EQ(count("sound retry"), 1);
  toPlay();
  tapAnswer(false);  // a second wrong answer, before the first answer's timer is due
  const std::int64_t second = w().frameIndex();
  const std::int64_t reset = until(State::LOADING);
  // The second wrong answer comes about 73 frames after the first: 10 waited, one for the tap, 61
  // of loading and one for the answer. A reset caused by the first timer would come that much too
  // soon and fall below 170.
  EXPECT_GE(reset - second, 170) << "the second try keeps its own full hint time";
}

TEST_F(StateFlowTest, TheRoundIsHeardTheGirlAsksTheManAnswersTapsClick) {
  // The sound setting is stored before start(), so it is already there when the scene loads.
  store.setInt("Sound", 1);
  start(2);
  toPlay();
  EXPECT_EQ(count("sound voice_girl_"), 1);
  EXPECT_EQ(count("sound music"), 1);
  tapAnswer(true);
  EXPECT_EQ(count("sound tap"), 1);
  EXPECT_EQ(count("sound voice_man_"), 1);
  EXPECT_EQ(count("sound level_clear"), 1);
  EXPECT_EQ(g().state, State::RESULT);
  frames(1);
  EXPECT_EQ(count("sound confetti"), 1);
}

TEST_F(StateFlowTest, ResetWhileLoadingKeepsTheLoadingTimeRunning) {
  start(2);
  const std::int64_t left = until(State::LOADING);
  frames(30);
  g().ResetLevel();
  // Measured from the first entry into LOADING. If the reset restarted the clock, the result would
  // be about 91 frames instead of 61.
  EXPECT_EQ(until(State::PLAY) - left, 61);
}

struct SkipCase {
  const char* what;
  bool ready, earn;
  State after;
  // Used for two counts, the saved levels and the completion events, since a win makes one of
  // each.
  int saves;
};

TEST_F(StateFlowTest, SkipNeedsAReadyVideoAndWinsOnlyWhenItIsEarned) {
  const SkipCase cases[] = {{"earned video", true, true, State::RESULT, 1},
                            {"declined video", true, false, State::PLAY, 0},
                            {"no video ready", false, true, State::PLAY, 0}};
  for (const SkipCase& c : cases) {
    SCOPED_TRACE(c.what);
    lines.clear();
    rt.resetWorld();
    // The new world knows none of the old services, so the store is registered again. start() does
    // the same for the settings.
    w().setService<engine::PreferenceStore>(&store);
    start(2, "now", c.ready);
    app().ads().setRewardedOutcome(c.earn);
    toPlay();
    EXPECT_EQ(g().skipButton->interactable, c.ready);
    g().SkipLevel();
    // The reward arrives in a frame after the request, so the state is not checked straight after
    // SkipLevel. In the last row earn is true but no video is ready, and nothing may be shown or
    // won.
    frames(2);
    EXPECT_EQ(count("ad rewarded shown"), c.ready ? 1 : 0);
    EXPECT_EQ(g().state, c.after);
    EXPECT_EQ(count("services save-level"), c.saves);
    EXPECT_EQ(count("event completed_level_1"), c.saves);
  }
}

TEST_F(StateFlowTest, AVideoThatBecomesReadyDuringPlayEnablesSkipAtOnce) {
  start(2, "now", false);
  toPlay();
  EXPECT_FALSE(g().skipButton->interactable);
  tap("Canvas/Play/Skip");
  EXPECT_EQ(count("ad rewarded"), 0);
  // No frame runs before the checks below, so the flow's handler has to be called from within this
  // change of readiness.
  app().ads().setRewardedReady(true);
  EXPECT_TRUE(g().hasRewardedAds);
  EXPECT_TRUE(g().skipButton->interactable);
  tap("Canvas/Play/Skip");
  frames(1);
  EXPECT_EQ(g().state, State::RESULT);
}

}  // namespace
