#pragma once
// The result screen controller on LvCandLvF. Switching it on builds the complete or the failed
// panel from the stored flags; it also owns the coin rewards and the continues.
// Coins are the player's: a reward is credited to "Money" in full when it is granted (the coins
// only animate the label), paid once per level visit; a continue is charged once, and only
// while the level is failed and the balance covers it. Ad callbacks hold a Ref to this
// component, so one that answers after its scene was replaced is dropped.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/CrossPromo.h"

namespace game {

class GameUI : public engine::Component {
 public:
  engine::ObjectRef LevelComplete;
  engine::ObjectRef LevelFailed;
  engine::Ref<CrossPromoButton> crossPromoButton;
  engine::Ref<CrossPromoButton> crossPromoButtonSettings;
  engine::ObjectRef Settingsop;
  engine::ObjectRef LanguagesPop;
  engine::Ref<engine::Text> TotalRV;
  engine::Ref<engine::Text> RVX3;
  engine::Ref<engine::Text> RVGet;
  engine::Ref<engine::Text> lvltxt;
  engine::ObjectRef x3Button;
  engine::ObjectRef AllBTNDisable;
  engine::ObjectRef NextBtn;
  engine::ObjectRef LevelFailRV;
  engine::ObjectRef AllLevelFailRetry;
  engine::ObjectRef LevelFailMoney;
  engine::ObjectRef AllLevelFailBTN;
  engine::Ref<engine::Text> TimerTXT;
  engine::Ref<engine::Image> fillimg;
  float NativeFloat = 0;
  float tt = 5;
  bool loopOnce = false;

  static constexpr int kContinueCost = 300;       // also the balance that offers the coin continue
  static constexpr int kCoinsPerReward = 10;
  static constexpr int kPlainCoinValue = 10;      // 10 coins: +100
  static constexpr int kX3CoinValue = 30;         // 10 coins: +300
  static constexpr float kGaugePerSecond = 0.21f;  // the countdown empties in about 4.76 s
  static constexpr double kMoneyCheckDelay = 2;

  // Result panel buttons.
  void GameNext();
  void GameRetry();
  void OnNothx();
  void OnSettings();
  void OnSettingsClose();
  void OnLanguages();
  void OnLanguagesClose();
  void Onsound();
  void onMusic();
  void OnChatWithUs();
  // Coins: rewards and continues.
  void GetNativeMoney();
  void X3AfterRewardAd();
  void OnRetryByMoney();
  void OnRetryByRV();
  // Called by name or by the services.
  void MoneyChecker();
  void NextLevel_Internal();
  void AfterVideoRVCompleteL(bool success);
  void AfterLVFContinueVideo(bool success);
  void OnAllBTNDisable();
  void OnResumeCheck();

  void Created() override;
  void Enabled() override;
  void Update() override;

 private:
  void askRewarded(const char* who, bool& pending, void (GameUI::*then)(bool));
  void buildComplete();
  void buildFailed();
  void runOfferTests();
  void showOfferView();
  void setRVChildren(bool firstShown);
  void addX3Effects();
  std::string timerDigits() const;
  void grant(const char* coinTemplate, int coinValue);
  void payCoins(const char* coinTemplate, int coinValue);
  bool canContinue(const char* who);
  // A continue button's tap: its feedback, then whether the continue may go ahead (the level is
  // failed and no continue video is on screen; otherwise logged under `who`).
  bool continueTapped(const char* who, const char* whilePending);
  // A reward button's tap on the complete panel: its feedback, then whether a reward is still
  // to take (otherwise logged under `who`).
  bool rewardTapped(const char* who, const char* whilePending);
  void resumeLevel();
  // What both continues do once they may: one dot fewer, the level no longer failed, the price
  // (coins; 0 for a watched video) paid, the fill the level had, and play goes on.
  void continueLevel(int price);
  void haptic();
  void tapSound();
  void backSound();
  void whooshSound();
  bool adOnScreen() const;

  bool completeShown_ = false;  // the complete panel was built: its reward can be taken
  bool rewardPaid_ = false;     // once per level visit
  bool x3Pending_ = false;      // the x3 video was asked for and has not answered
  bool continuePending_ = false;
  bool nextPending_ = false;
  bool movedOn_ = false;
  float gauge_ = 1;
  std::int64_t createdFrame_ = -1;
};

}  // namespace game
