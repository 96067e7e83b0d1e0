// The coin economy of the result screens: rewards credited once, continues charged once, and
// ad callbacks that answer after their scene is gone.
#include <charconv>
#include <functional>

#include "results_fixture.h"

#include "effects/MoneyMover.h"

namespace results_test {
namespace {

using game::GameUI;
using Tap = std::function<void(GameUI&)>;

// Each Tap is one call on GameUI, so a case can list its taps as data. x3Answer, videoAnswer and
// nextAnswer call the handlers that otherwise run when an ad finishes, which lets a case deliver
// the same answer twice.
const Tap plain = [](GameUI& u) { u.GetNativeMoney(); };
const Tap x3 = [](GameUI& u) { u.X3AfterRewardAd(); };
const Tap x3Answer = [](GameUI& u) { u.AfterVideoRVCompleteL(true); };
const Tap byCoins = [](GameUI& u) { u.OnRetryByMoney(); };
const Tap byVideo = [](GameUI& u) { u.OnRetryByRV(); };
const Tap videoAnswer = [](GameUI& u) { u.AfterLVFContinueVideo(true); };
const Tap next = [](GameUI& u) { u.GameNext(); };
const Tap nextAnswer = [](GameUI& u) { u.NextLevel_Internal(); };

class CoinsTest : public ResultsTest {
 protected:
  void tapAll(const std::vector<Tap>& taps) {
    // ui() is looked up when the queued input runs, not when it is queued, so a tap reaches the
    // GameUI of the scene that is current by then. The tap itself is copied into the closure.
    for (const Tap& t : taps) w().queueInput([this, t] { t(ui()); });
  }
  int coinsInFlight() { return static_cast<int>(w().components(rt.registry.typeOf<game::MoneyMover>(), false).size()); }
  int dots() { return prefs().getInt(game::keys::LevelDots(1)); }
  // Runs frames until the continue has happened; false if it never does.
  bool runUntilContinued(int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (prefs().getInt(game::keys::LevelFailed) == 0) return true;
      frames(1);
    }
    // Looks once more after the last frame, which the loop runs without a check behind it. With
    // maxFrames 4 the flag is read up to five times.
    return prefs().getInt(game::keys::LevelFailed) == 0;
  }
  // Returns -1 when the text does not begin with a number, because from_chars then leaves v alone.
  // An unreadable label is thus never taken for a balance of 0.
  static int number(const std::string& s) {
    int v = -1;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
  }
};

// Starting from 100, an earned video adds 300 and gives 400. A declined one leaves 100 and keeps
// the reward buttons up, and the plain reward taken afterwards adds 100 to make 200.
TEST_F(CoinsTest, X3RewardIsPaidOnlyWhenTheVideoIsEarned) {
  for (bool earn : {true, false}) {
    SCOPED_TRACE(earn ? "earned" : "declined");
    ASSERT_TRUE(w().loadSceneNow("Level1"));
    frames(1);
    app().ads().setRewardedOutcome(earn);
    openComplete(100);
    ui().X3AfterRewardAd();
    frames(3);
    EXPECT_EQ(money(), earn ? 400 : 100);
    EXPECT_EQ(shownSelf("LevelComplete/AllBTNDisable"), !earn);
    EXPECT_EQ(shownSelf("LevelComplete/NextBtn"), earn);
    EXPECT_EQ(coinsInFlight(), earn ? 10 : 0);
    if (!earn) {
      // The plain reward stays on offer.
      ui().GetNativeMoney();
      EXPECT_EQ(money(), 200);
      EXPECT_EQ(coinsInFlight(), 10);
      EXPECT_TRUE(shownSelf("LevelComplete/NextBtn"));
    }
  }
}

// One way of asking for a continue. earn sets how the rewarded video ends, so it makes no
// difference in the rows that pay with coins.
struct ContinueCase {
  const char* name;
  bool video;
  bool earn;
  int balance;
  bool continued;
  int balanceAfter;
};

TEST_F(CoinsTest, ContinueRestoresTheLevelAtTheLostQuestion) {
  const ContinueCase cases[] = {
      {"coins, exactly 300", false, true, 300, true, 0},
      {"coins, 299 is refused", false, true, 299, false, 299},
      {"video earned", true, true, 50, true, 50},
      {"video declined", true, false, 50, false, 50},
  };
  for (const ContinueCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(w().loadSceneNow("Level1"));
    frames(1);
    app().ads().setRewardedOutcome(c.earn);
    // openFailed stores a meter of 0 and hands 33.34 to GameUI as the fill to go back to. A
    // successful continue must therefore write 33.34 to the store, and the check on LevelFill
    // below cannot pass on a value left from before.
    openFailed(c.balance, true, 33.34f);
    ring.clear();
    if (c.video) ui().OnRetryByRV();
    else ui().OnRetryByMoney();
    EXPECT_EQ(runUntilContinued(4), c.continued);
    EXPECT_EQ(money(), c.balanceAfter);
    if (!c.continued) {
      EXPECT_TRUE(ui().enabled());
      EXPECT_TRUE(shown("LevelFailed"));
      EXPECT_EQ(dots(), 1);
      if (!c.video) {
        // The only coin row that is refused has a balance of 299, so the expected message can
        // quote that number.
        EXPECT_TRUE(ring.contains("OnRetryByMoney: the balance 299 is below 300; continue refused"));
      }
      continue;
    }
    EXPECT_EQ(dots(), 0);
    EXPECT_FLOAT_EQ(prefs().getFloat(game::keys::LevelFill(1)), 33.34f);
    EXPECT_EQ(prefs().getInt(game::keys::QuestionsLevel(1)), 1);
    EXPECT_FALSE(shownSelf("LevelFailed"));
    EXPECT_FALSE(ui().enabled());
    if (!c.video) {
      // The price is 300, so the row with exactly 300 leaves 0, and the label must show the new
      // balance as well as the store.
      EXPECT_EQ(ui().TotalRV->text, "0");
    }
    // The meter starts empty (at most one frame of refilling has passed) and the question is back.
    auto* level = game::LevelController::ofLevel(w(), 1);
    ASSERT_NE(level, nullptr);
    EXPECT_LE(level->LevelFill->fillAmount(), 0.0301f);
    EXPECT_TRUE(w().find("Canvas/QuestionBase")->activeSelf());
  }
}

// The taps in first are queued together, so they compete before any frame has run between them.
// Those in later follow four frames afterwards, when coins may be flying or a video may have
// answered.
struct TapCase {
  const char* name;
  bool failed;
  int balance;
  std::vector<Tap> first, later;
  int balanceAfter;
  int dotsAfter;  // -1: not checked
  int nextLevels;
  bool interstitial = true;
};

// Whichever tap comes first decides the result. Plain pays 100 and x3 pays 300, so plain followed
// by x3 ends at 100 and x3 followed by plain at 300. A coin continue takes 600 down to 300 once,
// and a video continue leaves 600.
TEST_F(CoinsTest, RepeatedTapsAndCallbacksPayAndChargeOnce) {
  const TapCase cases[] = {
      {"plain reward twice", false, 0, {plain, plain}, {plain}, 100, -1, 0},
      {"x3 twice", false, 0, {x3, x3}, {x3}, 300, -1, 0},
      {"plain, then x3 while coins fly", false, 0, {plain, x3}, {x3}, 100, -1, 0},
      {"x3, then plain while the video plays", false, 0, {x3, plain}, {plain}, 300, -1, 0},
      {"x3 callback comes twice", false, 0, {x3}, {x3Answer, x3Answer}, 300, -1, 0},
      {"coin continue twice", true, 600, {byCoins, byCoins}, {byCoins}, 300, 0, 0},
      {"video continue twice", true, 600, {byVideo, byVideo}, {byVideo}, 600, 0, 0},
      {"video, then coins while it plays", true, 600, {byVideo, byCoins}, {byCoins}, 600, 0, 0},
      {"coins, then video", true, 600, {byCoins, byVideo}, {byVideo}, 300, 0, 0},
      {"continue callback comes twice", true, 600, {byVideo}, {videoAnswer, videoAnswer}, 600, 0, 0},
      {"next level twice", false, 0, {plain, next, next}, {}, 100, -1, 1},
      {"next level twice, no interstitial", false, 0, {plain, next, next}, {}, 100, -1, 1, false},
      {"interstitial closes twice", false, 0, {plain, nextAnswer, nextAnswer}, {}, 100, -1, 1},
  };
  for (const TapCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The next-level rows move the sequence on, so it is put back to level 1 before each case.
    app().sequence().moveTo(1);
    ASSERT_TRUE(w().loadSceneNow("Level1"));
    frames(1);
    app().ads().setInterstitialReady(c.interstitial);
    if (c.failed) openFailed(c.balance, true);
    else openComplete(c.balance);
    // Drops the lines logged by earlier cases and by the setup, so the next-level count covers
    // this case alone.
    lines.clear();
    tapAll(c.first);
    frames(4);
    tapAll(c.later);
    frames(4);
    EXPECT_EQ(money(), c.balanceAfter);
    if (c.dotsAfter >= 0) {
      EXPECT_EQ(dots(), c.dotsAfter);
    }
    EXPECT_EQ(count("services next-level"), c.nextLevels);
  }
}

TEST_F(CoinsTest, CallbackAfterTheSceneWasReplacedIsDropped) {
  for (bool continueVideo : {false, true}) {
    SCOPED_TRACE(continueVideo ? "continue video" : "x3 video");
    ASSERT_TRUE(w().loadSceneNow("Level1"));
    frames(1);
    if (continueVideo) openFailed(600, true);
    else openComplete(0);
    lines.clear();
    if (continueVideo) ui().OnRetryByRV();
    else ui().X3AfterRewardAd();
    // Asked for right after the video, with no frame between, so the video's answer arrives when
    // the GameUI that asked for it is gone.
    w().loadScene("Level1");
    frames(4);
    EXPECT_EQ(count("scene Level1"), 1);
    EXPECT_EQ(count("ad rewarded earned"), 1) << "the video did answer";
    EXPECT_EQ(money(), continueVideo ? 600 : 0);
    EXPECT_EQ(dots(), 0) << "the new scene's level is untouched";
    EXPECT_EQ(coinsInFlight(), 0);
  }
}

// The reward is stored when it is taken, not when the coins land: 40 + 100 is already 140 while
// all ten coins are in the air, and the scene change removes only the coins.
TEST_F(CoinsTest, CoinsStillFlyingWhenTheSceneChangesLoseNothing) {
  openComplete(40);
  ui().GetNativeMoney();
  frames(3);
  ASSERT_EQ(coinsInFlight(), 10);
  ui().GameNext();
  frames(3);
  EXPECT_EQ(w().sceneName(), "Level2");
  EXPECT_EQ(coinsInFlight(), 0);
  EXPECT_EQ(money(), 140);
}

TEST_F(CoinsTest, LandingCoinsRaiseTheLabelStepByStepToTheCreditedBalance) {
  struct Case {
    Tap tap;
    int coinValue;
    const char* sprite;
  };
  // Ten coins fly in both cases, so a plain coin stands for 10 of the 100 and an x3 coin for 30 of
  // the 300. From 50 the balances become 150 and 350.
  const Case cases[] = {{plain, 10, "coin"}, {x3, 30, "coin_big"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sprite);
    ASSERT_TRUE(w().loadSceneNow("Level1"));
    frames(1);
    openComplete(50);
    c.tap(ui());
    frames(2);  // the x3 video answers in the frame after it was asked for
    const int credited = 50 + 10 * c.coinValue;
    ASSERT_EQ(money(), credited);
    ASSERT_EQ(coinsInFlight(), 10);
    auto movers = w().components(rt.registry.typeOf<game::MoneyMover>(), false);
    EXPECT_EQ(movers.front()->object().get<engine::Image>()->sprite->name, c.sprite);
    // Holds each new value the label shows, beginning with the old balance: the store already has
    // the full sum while the label still reads 50.
    std::vector<int> shownValues{number(ui().TotalRV->text)};
    EXPECT_EQ(shownValues.front(), 50);
    // The limit of 600 frames keeps a coin that never lands from hanging the test; the count after
    // the loop then fails.
    for (int i = 0; i < 600 && coinsInFlight() > 0; ++i) {
      frames(1);
      const int now = number(ui().TotalRV->text);
      ASSERT_LE(now, money()) << "the label never shows more than the balance";
      if (now != shownValues.back()) shownValues.push_back(now);
    }
    EXPECT_EQ(coinsInFlight(), 0);
    EXPECT_EQ(shownValues.back(), credited);
    EXPECT_GE(shownValues.size(), 4u) << "the balance rises in steps, not at once";
    for (std::size_t i = 1; i < shownValues.size(); ++i) {
      const int delta = shownValues[i] - shownValues[i - 1];
      EXPECT_GT(delta, 0);
      // Tests for a multiple, not for exactly one coin's value, because two coins may land in the
      // same frame: with plain coins that is a step of 20.
      EXPECT_EQ(delta % c.coinValue, 0) << "each landing adds one coin's value";
    }
    EXPECT_EQ(money(), credited) << "landing adds nothing to the stored balance";
  }
}

}  // namespace
}  // namespace results_test
