/*
 * Makes GameUI known to the engine's registry by tying text names to its public fields and to the
 * methods that can be called by name.
 */
#include "engine/core/Registry.h"
#include "results/GameUI.h"

namespace game {

// The names are plain strings, so renaming a member in C++ does not rename its entry.
// "MoneyChecker" is also the string GameUI passes to invoke(), and the two must stay equal.
void register_results_types(engine::Registry& reg) {
  // Private state such as gauge_ and the pending flags is not registered, and neither are grant()
  // and continueLevel(). Money therefore moves only through ops that check first: the two video
  // results are listed here too, which is why they test the reward or the failed flag themselves.
  reg.type<GameUI>("GameUI")
      .field("LevelComplete", &GameUI::LevelComplete)
      .field("LevelFailed", &GameUI::LevelFailed)
      .field("crossPromoButton", &GameUI::crossPromoButton)
      .field("crossPromoButtonSettings", &GameUI::crossPromoButtonSettings)
      .field("Settingsop", &GameUI::Settingsop)
      .field("LanguagesPop", &GameUI::LanguagesPop)
      .field("TotalRV", &GameUI::TotalRV)
      .field("RVX3", &GameUI::RVX3)
      .field("RVGet", &GameUI::RVGet)
      .field("lvltxt", &GameUI::lvltxt)
      .field("x3Button", &GameUI::x3Button)
      .field("AllBTNDisable", &GameUI::AllBTNDisable)
      .field("NextBtn", &GameUI::NextBtn)
      .field("LevelFailRV", &GameUI::LevelFailRV)
      .field("AllLevelFailRetry", &GameUI::AllLevelFailRetry)
      .field("LevelFailMoney", &GameUI::LevelFailMoney)
      .field("AllLevelFailBTN", &GameUI::AllLevelFailBTN)
      .field("TimerTXT", &GameUI::TimerTXT)
      .field("fillimg", &GameUI::fillimg)
      .field("NativeFloat", &GameUI::NativeFloat)
      .field("tt", &GameUI::tt)
      .field("loopOnce", &GameUI::loopOnce)
      .op("GameNext", &GameUI::GameNext)
      .op("GameRetry", &GameUI::GameRetry)
      .op("OnNothx", &GameUI::OnNothx)
      .op("OnSettings", &GameUI::OnSettings)
      .op("OnSettingsClose", &GameUI::OnSettingsClose)
      .op("OnLanguages", &GameUI::OnLanguages)
      .op("OnLanguagesClose", &GameUI::OnLanguagesClose)
      .op("Onsound", &GameUI::Onsound)
      .op("onMusic", &GameUI::onMusic)
      .op("OnChatWithUs", &GameUI::OnChatWithUs)
      .op("GetNativeMoney", &GameUI::GetNativeMoney)
      .op("X3AfterRewardAd", &GameUI::X3AfterRewardAd)
      .op("OnRetryByMoney", &GameUI::OnRetryByMoney)
      .op("OnRetryByRV", &GameUI::OnRetryByRV)
      .op("MoneyChecker", &GameUI::MoneyChecker)
      .op("NextLevel_Internal", &GameUI::NextLevel_Internal)
      .op("AfterVideoRVCompleteL", &GameUI::AfterVideoRVCompleteL)
      .op("AfterLVFContinueVideo", &GameUI::AfterLVFContinueVideo)
      .op("OnAllBTNDisable", &GameUI::OnAllBTNDisable)
      .op("OnResumeCheck", &GameUI::OnResumeCheck);
}

}  // namespace game
