// The result screens: how the complete and failed panels open, the countdown, next level and
// retry, and the panel buttons that touch no coins.
#include "results_fixture.h"

#include "engine/anim/Animator.h"

namespace results_test {
namespace {

// One opening of the failed panel: ready and balance go in, and the other fields are the active
// flags expected afterwards. In each row offer and retry are opposites. The last two fields are
// read only once the 2 s check has run.
struct FailedCase {
  bool ready;
  int balance;
  bool offer, retry, rvFirst, rvSecond;
  bool coinButtonAt2s, lowBalanceAt2s;
};

// Balances of 299 and 300 sit on either side of the coin threshold. The offer opens when a video
// is ready or the balance reaches 300. RVOffer shows when exactly one of the two holds, RVOther
// when both do, so {true, 299} gives RVOffer and {true, 300} gives RVOther.
TEST_F(ResultsTest, FailedPanelOpensOnTheOfferThatVideoAndBalanceAllow) {
  const FailedCase cases[] = {
      // No video and 299: straight to retry, no coin check at all.
      {false, 299, false, true, false, false, false, false},
      {false, 300, true, false, true, false, true, false},
      {true, 299, true, false, true, false, false, true},
      {true, 300, true, false, false, true, true, false},
      {true, 5000, true, false, false, true, true, false},
  };
  for (const FailedCase& c : cases) {
    SCOPED_TRACE("ready " + std::to_string(c.ready) + ", balance " + std::to_string(c.balance));
    // Each row gets a freshly loaded scene, so a panel or countdown left by the row before cannot
    // satisfy the checks.
    ASSERT_TRUE(w().loadSceneNow("Level1"));
    frames(1);
    // The haptic count below is exact, so whatever earlier rows and the reload wrote has to go
    // before the panel opens.
    ring.clear();
    lines.clear();
    openFailed(c.balance, c.ready);
    EXPECT_TRUE(shown("LevelFailed"));
    EXPECT_EQ(shownSelf("LevelFailed/AllLevelFailBTN"), c.offer);
    EXPECT_EQ(shownSelf("LevelFailed/AllLevelFailRetry"), c.retry);
    EXPECT_EQ(shownSelf("LevelFailed/AllLevelFailBTN/LevelFailRV/RVOffer"), c.rvFirst);
    EXPECT_EQ(shownSelf("LevelFailed/AllLevelFailBTN/LevelFailRV/RVOther"), c.rvSecond);
    EXPECT_FALSE(shownSelf("Settingsop"));
    EXPECT_FALSE(shownSelf("LanguagesPop"));
    EXPECT_EQ(count("haptic failure"), 1);
    ASSERT_GE(ring.lines().size(), 2u);
    EXPECT_TRUE(ring.contains("Lv fails"));
    EXPECT_TRUE(ring.contains("Player the scenes: Level1 Level index: 1"));

    // The coin continue waits for the check 2 s later.
    frames(115);
    // At 60 frames a second, 115 frames are about 1.92 s and the 10 more below make 2.08 s, so the
    // two sets of checks lie just before and just after the 2 s mark.
    EXPECT_FALSE(shownSelf("LevelFailed/AllLevelFailBTN/MoneyRow/LevelFailMoney"));
    EXPECT_FALSE(shownSelf("LevelFailed/AllLevelFailBTN/MoneyRow/LowBalance"));
    frames(10);
    EXPECT_EQ(shownSelf("LevelFailed/AllLevelFailBTN/MoneyRow/LevelFailMoney"), c.coinButtonAt2s);
    EXPECT_EQ(shownSelf("LevelFailed/AllLevelFailBTN/MoneyRow/LowBalance"), c.lowBalanceAt2s);
    if (!c.offer) {
      EXPECT_EQ(ui().TimerTXT->text, "") << "no countdown runs on the retry view";
    }
  }
}

// The panel opens with no coins and the balance changes afterwards, so a value remembered at
// opening would fail here. The direct call with 299 then shows that a later check also takes the
// coin button back.
TEST_F(ResultsTest, MoneyCheckerReadsTheBalanceWhenItRuns) {
  openFailed(0, true);
  prefs().setInt(game::keys::Money, 300);
  seconds(2.05);
  EXPECT_TRUE(shownSelf("LevelFailed/AllLevelFailBTN/MoneyRow/LevelFailMoney"));
  EXPECT_FALSE(shownSelf("LevelFailed/AllLevelFailBTN/MoneyRow/LowBalance"));
  prefs().setInt(game::keys::Money, 299);
  ui().MoneyChecker();
  EXPECT_FALSE(shownSelf("LevelFailed/AllLevelFailBTN/MoneyRow/LevelFailMoney"));
  EXPECT_TRUE(shownSelf("LevelFailed/AllLevelFailBTN/MoneyRow/LowBalance"));
}

// The video state picks between X3Video and X3NoVideo, and exactly one of them is active. The
// balance and level texts, the saved level and the completion event are the same either way.
TEST_F(ResultsTest, CompletePanelShowsBalanceLevelAndTheX3OfferThatCanBeTaken) {
  for (bool ready : {true, false}) {
    SCOPED_TRACE(ready ? "video ready" : "no video");
    ASSERT_TRUE(w().loadSceneNow("Level1"));
    frames(1);
    lines.clear();
    openComplete(120, ready);
    EXPECT_EQ(ui().TotalRV->text, "120");
    EXPECT_EQ(ui().lvltxt->text, "1");
    EXPECT_EQ(count("event completed_level_1 Level1"), 1);
    EXPECT_EQ(count("services save-level 1"), 1);
    EXPECT_TRUE(shown("LevelComplete"));
    EXPECT_TRUE(shown("LevelComplete/AllBTNDisable"));
    EXPECT_FALSE(shownSelf("LevelComplete/NextBtn"));
    EXPECT_EQ(shownSelf("LevelComplete/AllBTNDisable/x3Button/X3Video"), ready);
    EXPECT_EQ(shownSelf("LevelComplete/AllBTNDisable/x3Button/X3NoVideo"), !ready);
    EXPECT_FALSE(shownSelf("LevelFailed"));

    Object* x3 = at("LevelComplete/AllBTNDisable/x3Button");
    // The position matters as well as the name: the glow is looked up as the third child of the
    // button, so reordering the children breaks this test.
    Object* fade = x3->child(2);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->name(), "Fade");
    auto* glow = fade->get<engine::Image>();
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->sprite->name, "glow");
    EXPECT_FALSE(glow->raycastTarget) << "the glow must not take the offer's taps";
    auto* pulse = x3->get<engine::Animator>();
    ASSERT_NE(pulse, nullptr);
    ASSERT_TRUE(pulse->controller);
    EXPECT_EQ(pulse->controller->name, "3x");
    frames(30);
    EXPECT_GT(x3->rect.scale.x, 1.0f) << "the offer pulses";
  }
}

// The countdown lasts 4.76 s of game time, whatever the step. At 1/60 that takes 286 frames and at
// 1/30 it takes 143, both about 4.767 s, so a countdown that counted frames would fail at one of
// the two steps.
TEST_F(ResultsTest, CountdownRunsOnGameTimeAtAnyFrameRate) {
  for (double step : {1.0 / 60.0, 1.0 / 30.0}) {
    SCOPED_TRACE("step " + std::to_string(step));
    w().setStep(step);
    ASSERT_TRUE(w().loadSceneNow("Level1"));
    frames(1);
    // A second loss after a continue starts the countdown afresh.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      openFailed(600, false);
      std::vector<std::string> digits;
      int n = 0;
      // The cap of 1000 frames turns a countdown that never ends into a failed check instead of a
      // hang.
      while (!shownSelf("LevelFailed/AllLevelFailRetry") && n < 1000) {
        frames(1);
        ++n;
        // A text is recorded only when it differs from the last one, so the list holds the order
        // of changes. A skipped digit, or one that came back, would show up in the comparison
        // below.
        if (digits.empty() || digits.back() != ui().TimerTXT->text) digits.push_back(ui().TimerTXT->text);
      }
      // The end can only be seen at a frame boundary, so it may come up to one step late but not
      // early. The 1e-6 absorbs rounding in n * step.
      EXPECT_GE(n * step, 4.76 - 1e-6);
      EXPECT_LE(n * step, 4.76 + step + 1e-6);
      EXPECT_EQ(digits, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
      EXPECT_FALSE(shownSelf("LevelFailed/AllLevelFailBTN"));
      EXPECT_FLOAT_EQ(ui().fillimg->fillAmount(), 0.0f);
      if (round == 0) {
        // Continuing with coins has to leave GameUI disabled, because the second round opens the
        // panel again in the same scene, without a reload.
        ui().OnRetryByMoney();
        ASSERT_FALSE(ui().enabled());
      }
    }
  }
}

// OnNothx swaps the views at once, with no frame in between. The text is then compared across 30
// frames to see that the timer no longer writes to it.
TEST_F(ResultsTest, DecliningTurnsTheOfferIntoRetry) {
  openFailed(600, true);
  frames(30);
  ui().OnNothx();
  EXPECT_FALSE(shownSelf("LevelFailed/AllLevelFailBTN"));
  EXPECT_TRUE(shownSelf("LevelFailed/AllLevelFailRetry"));
  const std::string before = ui().TimerTXT->text;
  frames(30);
  EXPECT_EQ(ui().TimerTXT->text, before) << "the countdown stops with the offer";
}

TEST_F(ResultsTest, SettingsAndLanguagePanelsOpenAndClose) {
  struct Case {
    void (game::GameUI::*op)();
    const char* panel;
    bool shownAfter;
  };
  // The rows run in order on one scene: each close acts on the panel that the row before it
  // opened, so they cannot be shuffled.
  const Case cases[] = {
      {&game::GameUI::OnSettings, "Settingsop", true},
      {&game::GameUI::OnSettingsClose, "Settingsop", false},
      {&game::GameUI::OnLanguages, "LanguagesPop", true},
      {&game::GameUI::OnLanguagesClose, "LanguagesPop", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    // Cleared for each row, so that the count of one haptic belongs to this operation alone.
    lines.clear();
    (ui().*c.op)();
    EXPECT_EQ(shownSelf(c.panel), c.shownAfter);
    EXPECT_EQ(count("haptic selection"), 1);
  }
}

TEST_F(ResultsTest, ChatOpensTheConfiguredLink) {
  ui().OnChatWithUs();
  EXPECT_EQ(count("open-url https://chat.example.org/join"), 1);
  EXPECT_EQ(count("haptic selection"), 1);
}

TEST_F(ResultsTest, NextLevelWaitsForTheInterstitialThenOpensTheNextScene) {
  for (bool interstitial : {true, false}) {
    SCOPED_TRACE(interstitial ? "interstitial shown" : "no interstitial");
    // The first pass leaves the sequence at level 2, so it is put back to 1. Otherwise the second
    // pass would not lead to Level2.
    app().sequence().moveTo(1);
    ASSERT_TRUE(w().loadSceneNow("Level1"));
    frames(1);
    lines.clear();
    app().ads().setInterstitialReady(interstitial);
    openComplete(0);
    ui().GetNativeMoney();
    ui().GameNext();
    EXPECT_EQ(count("ad interstitial shown"), interstitial ? 1 : 0);
    // With an ad the move waits for its close, so nothing is logged yet. Without one, GameNext has
    // already advanced before it returns.
    EXPECT_EQ(count("services next-level 2"), interstitial ? 0 : 1) << "without an ad it moves on at once";
    // These frames cover both the closing of the ad and the opening of the next scene. The count
    // must end at 1 on either path, so the level is never advanced twice.
    frames(3);
    EXPECT_EQ(count("services next-level 2"), 1);
    EXPECT_EQ(count("scene Level2"), 1);
    EXPECT_EQ(w().sceneName(), "Level2");
    EXPECT_TRUE(ring.contains("NextLevel_Internal GameUI Level1"));
    EXPECT_TRUE(ring.contains("NextLevel_Internal Should play Level2"));
  }
}

TEST_F(ResultsTest, LastLevelLeadsToTheEndScene) {
  app().sequence().moveTo(39);
  ASSERT_TRUE(w().loadSceneNow("Level39"));
  frames(1);
  // The completed panel is raised by hand here: the flag is set first, since enabling GameUI is
  // what reads it.
  prefs().setInt(game::keys::LevelComplete, 1);
  ui().setEnabled(true);
  ui().GameNext();
  frames(3);
  EXPECT_EQ(w().sceneName(), "EndGame");
  EXPECT_EQ(count("services next-level none"), 1);
}

TEST_F(ResultsTest, StaleFlagsOfThePreviousSceneBuildNoPanel) {
  // A scene that brings GameUI to life before its level controller has reset the flags.
  scenes.controllerLast = true;
  // Set before the load, this plays the part of a flag left over from the scene before.
  prefs().setInt(game::keys::LevelComplete, 1);
  lines.clear();
  ASSERT_TRUE(w().loadSceneNow("Level1"));
  frames(2);
  EXPECT_EQ(count("services save-level"), 0);
  EXPECT_EQ(count("event completed_level"), 0);
  EXPECT_FALSE(shownSelf("LevelComplete"));
  // GameUI must have gone back to disabled, because the panel is built on enabling. The level's
  // real end below can then enable it again.
  EXPECT_FALSE(ui().enabled());
  // The level's own end still builds its panel.
  prefs().setInt(game::keys::LevelComplete, 1);
  ui().setEnabled(true);
  EXPECT_TRUE(shownSelf("LevelComplete"));
  EXPECT_EQ(count("services save-level 1"), 1);
}

// With no coins and no video the panel opens straight on the retry view. Retry loads Level1 again,
// and that load is what returns the LevelFailed flag to 0.
TEST_F(ResultsTest, RetryReopensTheSameLevel) {
  openFailed(0, false);
  lines.clear();
  ui().GameRetry();
  frames(1);
  EXPECT_TRUE(ring.contains("GameRetry: Level1 Level index: 1"));
  EXPECT_EQ(count("scene Level1"), 1);
  EXPECT_EQ(prefs().getInt(game::keys::LevelFailed), 0) << "the new scene starts the level afresh";
}

}  // namespace
}  // namespace results_test
