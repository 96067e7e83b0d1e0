/*
 * Runs the result screen from the moment it is switched on. Enabled() reads the LevelComplete and
 * LevelFailed flags from the prefs and builds the matching panel; Update() then runs down the
 * failed panel's offer. Reward taps pass rewardTapped() on their way to grant(), continue taps
 * pass continueTapped() on their way to continueLevel(), and the video variants go through
 * askRewarded() in between, which holds further taps off until the answer. The balance lives in
 * the prefs under keys::Money, so the panels, rewards and continues all work on the same stored
 * number.
 */
#include "results/GameUI.h"

#include <climits>
#include <cmath>

#include "effects/MoneyMover.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/data/SceneLibrary.h"
#include "engine/device/AppServices.h"
#include "flow/LevelDataController.h"
#include "game/Keys.h"
#include "game/Objects.h"
#include "game/Store.h"
#include "game/TrackingEvents.h"
#include "home/Controller.h"
#include "home/SoundCaptions.h"
#include "home/SoundManager.h"
#include "home/VibrationManager.h"
#include "level/LevelController.h"
#include "level/LevelTable.h"
#include "services/ChatLink.h"
#include "services/GameApplication.h"
#include "services/Singleton.h"
#include "services/TrackingManager.h"

namespace game {

namespace {

// A reference that resolves to nothing gives null instead of being dereferenced.
engine::Object* childOf(const engine::ObjectRef& r, std::size_t i) {
  engine::Object* o = r.get();
  return o ? o->child(i) : nullptr;
}

// The third child of LevelFailMoney's parent: shown instead of the coin continue when the
// balance is too low.
engine::Object* lowBalanceView(const engine::ObjectRef& levelFailMoney) {
  engine::Object* o = levelFailMoney.get();
  return o && o->parent() ? o->parent()->child(2) : nullptr;
}

GameApplication* services(engine::World& w) { return SingletonPersistent<GameApplication>::Instance(w); }

std::string levelName(engine::World& w) {
  auto* app = services(w);
  return app ? app->GetLevelName() : "";
}

int levelIndex(engine::World& w) {
  auto* app = services(w);
  return app ? app->GetLevelIndex() : 0;
}

// Without the application service no video counts as ready, so the failed panel is left with the
// coin offer or the plain retry.
bool videoReady(engine::World& w) {
  auto* app = services(w);
  return app && app->IsRewardedVideoReady();
}

// Read from the prefs on each call with no copy kept, so a balance just written by grant() or
// continueLevel() shows at once.
int money(engine::World& w) { return Prefs(w).getInt(keys::Money); }

void setLabel(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (auto* t = label.get()) t->text = text;
}

}  // namespace

// --- feedback ----------------------------------------------------------------------------

void GameUI::haptic() {
  if (auto* v = world().findObjectOfType<VibrationManager>()) v->OnButton();
}

void GameUI::tapSound() {
  if (auto* s = world().findObjectOfType<SoundManager>()) s->onButtonTap();
}

// The result panel swoops in with its pop.
void GameUI::whooshSound() {
  if (auto* s = world().findObjectOfType<SoundManager>()) s->onWhoosh();
}

void GameUI::backSound() {
  if (auto* s = world().findObjectOfType<SoundManager>()) s->onButtonTapBack();
}

// Asks the ads stack rather than this component's pending flags, so it also covers an ad that was
// requested elsewhere.
bool GameUI::adOnScreen() const {
  auto* app = services(world());
  return app && app->ads().busy();
}

// --- switching on ------------------------------------------------------------------------

void GameUI::Created() { createdFrame_ = world().frameIndex(); }

void GameUI::Enabled() {
  // Both values must be reset before timerDigits() is called below, as it computes from them: 5 *
  // 100 / 100 gives "5".
  tt = 5;
  gauge_ = 1;
  if (auto* f = fillimg.get()) f->setFillAmount(1);
  // The digits follow the gauge only from the countdown's first step; a panel reopened after a
  // continue must not show the last countdown's digit over a full gauge meanwhile.
  setLabel(TimerTXT, timerDigits());
  // Switched on while its scene is still coming to life: the flags are the previous scene's
  // until the level controller resets them, and the level has not even started.
  if (world().frameIndex() == createdFrame_) return;
  Prefs p(world());
  if (p.getInt(keys::LevelComplete) == 1) buildComplete();
  if (p.getInt(keys::LevelFailed) == 1) buildFailed();
  // Closed whichever panel was built, so a popup left open earlier does not cover the result.
  setActive(Settingsop, false);
  setActive(LanguagesPop, false);
}

// Starts with AllBTNDisable shown and NextBtn hidden. grant() swaps the two through
// OnAllBTNDisable(), so Next appears once a reward has been granted.
void GameUI::buildComplete() {
  engine::World& w = world();
  setLabel(TotalRV, std::to_string(money(w)));
  setLabel(lvltxt, std::to_string(LevelDataController::GetLevelID(w)));
  if (auto* t = SingletonPersistentAutoCreate<TrackingManager>::Instance(w))
    t->SendEvent(events::completedLevel(levelIndex(w)), levelName(w));
  setActive(LevelComplete, true);
  whooshSound();
  setActive(AllBTNDisable, true);
  setActive(NextBtn, false);
  setActive(childOf(x3Button, 0), false);
  setActive(childOf(x3Button, 1), false);
  addX3Effects();
  const bool ready = videoReady(w);
  // One readiness reading decides both children, so exactly one is chosen even if the video's
  // state changes in between.
  setActive(childOf(x3Button, 0), ready);
  setActive(childOf(x3Button, 1), !ready);
  if (auto* app = services(w)) app->SaveLevel();
  if (auto* promo = SingletonPersistent<CrossPromo>::Instance(w)) promo->UpdateButton(crossPromoButton.get(), true);
  // From here rewardTapped() lets taps through. rewardPaid_ is left alone, so building the panel a
  // second time cannot pay a second reward.
  completeShown_ = true;
}

void GameUI::addX3Effects() {
  engine::Object* x3 = x3Button.get();
  if (!x3) return;
  engine::World& w = world();
  auto* lib = w.service<engine::SceneLibrary>();
  // A panel built a second time keeps its one glow and its one pulse.
  if (!x3->findChild("Fade")) {
    // A missing library, template or instance ends in the same error, and the pulse below is still
    // tried.
    const engine::SceneTemplate* fade = lib ? lib->assets().sceneTemplate("Fade") : nullptr;
    if (engine::Object* o = fade ? lib->instantiate(*fade, w, x3) : nullptr) o->setName("Fade");
    else w.log().error("GameUI: the template \"Fade\" could not be made; the x3 offer shows without its glow");
  }
  const engine::AnimatorController* pulse = lib ? lib->assets().controller("3x") : nullptr;
  if (!pulse) {
    w.log().error("GameUI: no animator controller \"3x\"; the x3 offer does not pulse");
    return;
  }
  auto* anim = x3->get<engine::Animator>();
  if (!anim) anim = x3->add<engine::Animator>();
  anim->setController(pulse);
}

void GameUI::buildFailed() {
  engine::World& w = world();
  // These views start hidden: runOfferTests() shows one LevelFailRV child if there is an offer,
  // and MoneyChecker() picks between the two coin views after its delay.
  setActive(childOf(LevelFailRV, 0), false);
  setActive(childOf(LevelFailRV, 1), false);
  setActive(lowBalanceView(LevelFailMoney), false);
  setActive(LevelFailMoney, false);
  runOfferTests();
  w.log().info("Lv fails");
  w.log().info("Player the scenes: " + levelName(w) + " Level index: " + std::to_string(levelIndex(w)));
  if (auto* v = w.findObjectOfType<VibrationManager>()) v->OnFailed();
  setActive(LevelFailed, true);
  whooshSound();
}

void GameUI::showOfferView() {
  setActive(AllLevelFailBTN, true);
  setActive(AllLevelFailRetry, false);
}

void GameUI::setRVChildren(bool firstShown) {
  setActive(childOf(LevelFailRV, 0), firstShown);
  setActive(childOf(LevelFailRV, 1), !firstShown);
}

// There is one test for each combination of video readiness and a balance of at least
// kContinueCost. Only when both are lacking does the panel go straight to retry: with no video,
// 299 coins show AllLevelFailRetry, while 300 coins still show the timed offer.
void GameUI::runOfferTests() {
  engine::World& w = world();
  // Each test reads the readiness and the balance anew, as the offer may change between them.
  if (!videoReady(w) && money(w) < kContinueCost) {
    setActive(AllLevelFailBTN, false);
    setActive(AllLevelFailRetry, true);
  }
  if (videoReady(w) && money(w) >= kContinueCost) {
    showOfferView();
    // Scheduled by name, so the string has to match the registered op. The 2 s delay ends well
    // inside the countdown of about 4.76 s.
    invoke("MoneyChecker", kMoneyCheckDelay);
    setRVChildren(!videoReady(w));
  }
  if (videoReady(w) && money(w) < kContinueCost) {
    showOfferView();
    setRVChildren(videoReady(w));
    invoke("MoneyChecker", kMoneyCheckDelay);
  }
  if (!videoReady(w) && money(w) >= kContinueCost) {
    showOfferView();
    invoke("MoneyChecker", kMoneyCheckDelay);
    setRVChildren(!videoReady(w));
  }
}

// Uses the balance at the end of the delay, not the one at scheduling. Exactly 300 counts as
// enough, the same limit OnRetryByMoney() applies.
void GameUI::MoneyChecker() {
  const bool enough = money(world()) >= kContinueCost;
  setActive(LevelFailMoney, enough);
  setActive(lowBalanceView(LevelFailMoney), !enough);
}

// --- the countdown -----------------------------------------------------------------------

std::string GameUI::timerDigits() const {
  // With tt at 5, a gauge of 0.79 gives 3.95 and shows "4", and 0.5 gives 2.5 and shows "2". Below
  // 0.1 the label already reads "0" while the offer is still open.
  const float shown = tt * (gauge_ * 100.0f) / 100.0f;
  // nearbyint rounds halves to the even neighbour (the default rounding mode).
  return std::to_string(static_cast<long>(std::nearbyint(shown)));
}

void GameUI::Update() {
  engine::Object* offer = AllLevelFailBTN.get();
  // The countdown runs only while the offer itself is active, so hiding AllLevelFailBTN is enough
  // to stop it.
  if (!offer || !offer->activeSelf()) return;
  // On game time, so the offer lasts as long at any frame rate.
  const float step = kGaugePerSecond * static_cast<float>(world().deltaTime());
  // Held at 0 so a long frame cannot push the fill below empty. A frame of 1/60 s takes 0.21 / 60
  // = 0.0035 off.
  gauge_ = gauge_ - step > 0 ? gauge_ - step : 0;
  if (auto* f = fillimg.get()) f->setFillAmount(gauge_);
  if (gauge_ > 0) {
    setLabel(TimerTXT, timerDigits());
  } else {
    // Hiding the offer makes the check at the top return from the next frame on, so this swap
    // happens once per countdown.
    setActive(AllLevelFailBTN, false);
    setActive(AllLevelFailRetry, true);
  }
}

// --- buttons without coins ---------------------------------------------------------------

void GameUI::GameNext() {
  haptic();
  if (nextPending_) {
    world().log().info("GameNext: already moving on; tap ignored");
  } else if (adOnScreen()) {
    world().log().info("GameNext: an ad is on screen; tap ignored");
  } else if (auto* app = services(world())) {
    // Set before the request and not cleared afterwards: one accepted tap is all this component
    // takes. A tap refused because of an ad leaves it false and can be repeated.
    nextPending_ = true;
    engine::Ref<GameUI> self(this);
    app->ShowInterstitial([self] {
      if (GameUI* ui = self.get()) ui->NextLevel_Internal();
    });
  }
  tapSound();
}

void GameUI::NextLevel_Internal() {
  engine::World& w = world();
  // A closed callback that comes twice must not skip a level.
  if (movedOn_) {
    w.log().info("NextLevel_Internal: already moved on; call ignored");
    return;
  }
  movedOn_ = true;
  w.log().gameError("NextLevel_Internal GameUI " + levelName(w));
  auto* app = services(w);
  if (app) app->SaveLevel();
  // PlayLevel() follows only when NextLevel() returns true; a false result or a missing
  // application service ends in OnFinishGame().
  if (app && app->NextLevel()) LevelDataController::Instance(w).PlayLevel();
  else LevelDataController::Instance(w).OnFinishGame();
  w.log().gameError("NextLevel_Internal Should play " + levelName(w));
}

void GameUI::GameRetry() {
  engine::World& w = world();
  w.log().info("GameRetry: " + levelName(w) + " Level index: " + std::to_string(levelIndex(w)));
  haptic();
  tapSound();
  LevelDataController::Instance(w).PlayLevel();
}

// Makes the same swap as an expired countdown, and thereby also stops Update() from counting.
void GameUI::OnNothx() {
  haptic();
  tapSound();
  setActive(AllLevelFailBTN, false);
  setActive(AllLevelFailRetry, true);
}

void GameUI::OnSettings() {
  haptic();
  tapSound();
  setActive(Settingsop, true);
  if (auto* promo = SingletonPersistent<CrossPromo>::Instance(world()))
    promo->UpdateButton(crossPromoButtonSettings.get(), true);
}

void GameUI::OnSettingsClose() {
  haptic();
  backSound();
  setActive(Settingsop, false);
}

void GameUI::OnLanguages() {
  haptic();
  tapSound();
  setActive(LanguagesPop, true);
}

void GameUI::OnLanguagesClose() {
  haptic();
  setActive(LanguagesPop, false);
  backSound();
}

void GameUI::Onsound() {
  haptic();
  tapSound();
}

void GameUI::onMusic() {
  haptic();
  tapSound();
}

void GameUI::OnChatWithUs() {
  haptic();
  tapSound();
  openChatLink(world());
}

// --- coin rewards ------------------------------------------------------------------------

void GameUI::grant(const char* coinTemplate, int coinValue) {
  // Marked before the credit, so any later tap or video result meets the rewardPaid_ check and is
  // not paid again.
  rewardPaid_ = true;
  Prefs p(world());
  // Summed in 64 bits and capped, since a balance near INT_MAX would overflow an int. For example,
  // 250 coins and a coin value of 30 give 250 + 30 * 10 = 550.
  const long long total = static_cast<long long>(p.getInt(keys::Money)) + static_cast<long long>(coinValue) * kCoinsPerReward;
  p.setInt(keys::Money, static_cast<int>(total > INT_MAX ? INT_MAX : total));
  // Must follow the write above: payCoins() reads the stored balance back for the label when it
  // cannot make all the coins.
  payCoins(coinTemplate, coinValue);
  OnAllBTNDisable();
}

void GameUI::payCoins(const char* coinTemplate, int coinValue) {
  engine::World& w = world();
  auto* lib = w.service<engine::SceneLibrary>();
  const engine::SceneTemplate* t = lib ? lib->assets().sceneTemplate(coinTemplate) : nullptr;
  engine::Object* target = nullptr;
  // The coins head for the first child of the label's parent. Without a label or a parent the
  // target stays null and the coins are still made.
  if (auto* label = TotalRV.get(); label && label->object().parent()) target = label->object().parent()->child(0);
  int made = 0;
  // The template is null whenever the library is, so testing t also protects the use of lib inside
  // the loop.
  for (int n = 0; t && n < kCoinsPerReward; ++n) {
    engine::Object* coin = lib->instantiate(*t, w, &object());
    auto* mover = coin ? coin->get<MoneyMover>() : nullptr;
    if (!mover) {
      // A coin without a MoneyMover would stay on the panel with nothing to move it, so it is
      // removed and the loop gives up.
      if (coin) coin->destroy();
      break;
    }
    mover->target = engine::ObjectRef(target);
    mover->IncreaseValue = coinValue;
    ++made;
  }
  if (made > 0) SoundCaptions::say(w, &SoundCaptions::Coins);
  if (made < kCoinsPerReward) {
    // The money is credited already; without coins to carry it the label catches up at once.
    w.log().error(std::string("GameUI: the coin template \"") + coinTemplate + "\" could not be made with a MoneyMover");
    setLabel(TotalRV, std::to_string(money(w)));
  }
}

bool GameUI::rewardTapped(const char* who, const char* whilePending) {
  haptic();
  tapSound();
  // A running x3 video blocks the plain reward too, so the two cannot both be paid for one level.
  if (!completeShown_ || rewardPaid_ || x3Pending_) {
    world().log().info(std::string(who) + ": " + (x3Pending_ ? whilePending : "no reward to take") + "; tap ignored");
    return false;
  }
  return true;
}

void GameUI::GetNativeMoney() {
  if (!rewardTapped("GetNativeMoney", "the x3 video is on screen")) return;
  grant("Money", kPlainCoinValue);
}

// Asks for a rewarded video whose result goes to `then`; `pending` holds further taps off until
// the result is in. The callback holds a handle, so a result after the scene is gone is dropped.
void GameUI::askRewarded(const char* who, bool& pending, void (GameUI::*then)(bool)) {
  auto* app = services(world());
  // Returns before pending is set, so a missing service does not lock the button.
  if (!app) return;
  if (adOnScreen()) {
    world().log().info(std::string(who) + ": an ad is on screen; tap ignored");
    return;
  }
  // Set before the request, so that an answer arriving during the call would not have its reset
  // overwritten. The reference is not captured by the callback; `then` clears the flag on the live
  // component.
  pending = true;
  engine::Ref<GameUI> self(this);
  app->ShowRewardedVideo(
      [self, then](bool success) {
        if (GameUI* ui = self.get()) (ui->*then)(success);
      },
      nullptr);
}

void GameUI::X3AfterRewardAd() {
  if (!rewardTapped("X3AfterRewardAd", "the video is already on screen")) return;
  askRewarded("X3AfterRewardAd", x3Pending_, &GameUI::AfterVideoRVCompleteL);
}

void GameUI::AfterVideoRVCompleteL(bool success) {
  x3Pending_ = false;
  // A declined video pays nothing but has already cleared the pending flag, so the plain reward
  // and another x3 try both stay open.
  if (!success) return;
  // Checked again here because this method is also registered as an op and can run without
  // rewardTapped() before it.
  if (!completeShown_ || rewardPaid_) {
    world().log().info("AfterVideoRVCompleteL: the reward was taken already; not paid again");
    return;
  }
  grant("Money1", kX3CoinValue);
}

void GameUI::OnAllBTNDisable() {
  setActive(AllBTNDisable, false);
  setActive(NextBtn, true);
}

// --- continues ---------------------------------------------------------------------------

bool GameUI::canContinue(const char* who) {
  // continueLevel() clears this stored flag, which is what limits one failure to one continue.
  if (Prefs(world()).getInt(keys::LevelFailed) != 1) {
    world().log().info(std::string(who) + ": the level is not failed; nothing to continue");
    return false;
  }
  return true;
}

bool GameUI::continueTapped(const char* who, const char* whilePending) {
  haptic();
  tapSound();
  if (!canContinue(who)) return false;
  if (continuePending_) {
    world().log().info(std::string(who) + ": " + whilePending + "; tap ignored");
    return false;
  }
  return true;
}

void GameUI::OnRetryByMoney() {
  engine::World& w = world();
  if (!continueTapped("OnRetryByMoney", "a continue video is on screen")) return;
  const int balance = money(w);
  if (balance < kContinueCost) {
    w.log().info("OnRetryByMoney: the balance " + std::to_string(balance) + " is below " +
                 std::to_string(kContinueCost) + "; continue refused");
    return;
  }
  continueLevel(kContinueCost);
}

void GameUI::OnRetryByRV() {
  if (!continueTapped("OnRetryByRV", "the video is already on screen")) return;
  askRewarded("OnRetryByRV", continuePending_, &GameUI::AfterLVFContinueVideo);
}

void GameUI::AfterLVFContinueVideo(bool success) {
  // Cleared before the checks, so a declined or refused answer does not block the next tap.
  continuePending_ = false;
  if (!success || !canContinue("AfterLVFContinueVideo")) return;
  continueLevel(0);
}

// Tests neither the failed flag nor the balance; callers must have done both. With price 300 a
// balance of 450 becomes 150, and with price 0 the money is not touched.
void GameUI::continueLevel(int price) {
  engine::World& w = world();
  Prefs p(w);
  const auto saved = p.group(Prefs::Sync::Now);  // coins paid
  const int n = LevelDataController::GetLevelID(w);
  p.setInt(keys::LevelDots(n), p.getInt(keys::LevelDots(n)) - 1);
  p.setInt(keys::LevelFailed, 0);
  haptic();
  tapSound();
  if (price > 0) {
    p.setInt(keys::Money, money(w) - price);
    setLabel(TotalRV, std::to_string(money(w)));
  }
  // Stored before resumeLevel(), so the level is loaded again with the prefs already describing
  // the continued state.
  p.setFloat(keys::LevelFill(n), NativeFloat);
  resumeLevel();
}

void GameUI::resumeLevel() {
  setActive(LevelFailed, false);
  OnResumeCheck();
  // Switched off so that the next switch-on runs Enabled() again and builds the panel for the new
  // result.
  setEnabled(false);
}

void GameUI::OnResumeCheck() {
  engine::World& w = world();
  const int n = LevelDataController::GetLevelID(w);
  // Level numbers run from 1 to kLevelCount; anything else returns without a log line.
  if (n < 1 || n > kLevelCount) return;
  LevelController* level = LevelController::ofLevel(w, n);
  if (!level) {
    w.log().error("GameUI: the scene has no level controller Level" + std::to_string(n) +
                  "; the continue cannot ask the question again");
    return;
  }
  level->Level1Load();
  // Done after Level1Load(), so the meter starts empty whatever fill amount that call left on it.
  if (auto* meter = level->LevelFill.get()) meter->setFillAmount(0);
}

}  // namespace game
