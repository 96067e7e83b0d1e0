/*
 * Binds the home and level-scene components to text names, so that scenes can set their fields and
 * calls by name can reach their methods. Each type gets one statement: type opens it with the
 * class name, field adds a data member and op adds a method. The compiler checks that the member
 * pointed to exists, but not that the text beside it matches, so a renamed member keeps its old
 * text until that is changed too.
 */
#include "engine/core/Registry.h"
#include "home/AccessibilityPanel.h"
#include "home/ChangeLanguage.h"
#include "home/Controller.h"
#include "home/PremiumFeaturesManager.h"
#include "home/SelfVoicing.h"
#include "home/SoundCaptions.h"
#include "home/SoundManager.h"
#include "home/VibrationManager.h"

namespace game {

// Member pointers need complete class declarations and public members, which is why the class
// headers are included above and private members stay out.
void register_home_types(engine::Registry& reg) {
  // Manvoice and GirlVoice are registered as whole lists. coinGap is a tuning value beside the
  // clips; its member default of 0.07 stands where nothing sets it.
  reg.type<SoundManager>("SoundManager")
      .field("aSource", &SoundManager::aSource)
      .field("buttonClip", &SoundManager::buttonClip)
      .field("buttonClipBack", &SoundManager::buttonClipBack)
      .field("buttonClipRetry", &SoundManager::buttonClipRetry)
      .field("LevelClearClip", &SoundManager::LevelClearClip)
      .field("Manvoice", &SoundManager::Manvoice)
      .field("GirlVoice", &SoundManager::GirlVoice)
      .field("LevelFailed", &SoundManager::LevelFailed)
      .field("CoinClip", &SoundManager::CoinClip)
      .field("WhooshClip", &SoundManager::WhooshClip)
      .field("ConfettiClip", &SoundManager::ConfettiClip)
      .field("coinGap", &SoundManager::coinGap)
      .op("onButtonTap", &SoundManager::onButtonTap)
      .op("onButtonTapBack", &SoundManager::onButtonTapBack)
      .op("onButtonTapRetry", &SoundManager::onButtonTapRetry)
      .op("onLevelClear", &SoundManager::onLevelClear)
      .op("onLevelFailed", &SoundManager::onLevelFailed)
      .op("onAnsVoice", &SoundManager::onAnsVoice)
      .op("onCoin", &SoundManager::onCoin)
      .op("onWhoosh", &SoundManager::onWhoosh)
      .op("onConfetti", &SoundManager::onConfetti);
  // Only methods appear here, as the class has no data members to set.
  reg.type<VibrationManager>("VibrationManager")
      .op("OnButton", &VibrationManager::OnButton)
      .op("OnTrueandFalse", &VibrationManager::OnTrueandFalse)
      .op("OnSuccess", &VibrationManager::OnSuccess)
      .op("OnFailed", &VibrationManager::OnFailed);
  // Registered by name alone, with no fields or methods to reach through the registry.
  reg.type<PremiumFeaturesManager>("PremiumFeaturesManager");
  reg.type<ChangeLanguage>("ChangeLanguage")
      .field("ButtonParent", &ChangeLanguage::ButtonParent)
      .field("Greenimg", &ChangeLanguage::Greenimg)
      .field("Grayimg", &ChangeLanguage::Grayimg)
      .op("OnChooseLanguage", &ChangeLanguage::OnChooseLanguage)
      .op("LanguageCheck", &ChangeLanguage::LanguageCheck);
  // No header above bears this class's name; its declaration comes in through one of the others,
  // so dropping an include that looks unrelated can break this statement.
  reg.type<LanguageSelection>("LanguageSelection")
      .field("SelfText", &LanguageSelection::SelfText)
      .field("txt", &LanguageSelection::txt);
  // Failed and FailedText appear here and again under SoundCaptions; each entry belongs to its own
  // type and points into that class.
  reg.type<SelfVoicing>("SelfVoicing")
      .field("CompleteText", &SelfVoicing::CompleteText).field("FailedText", &SelfVoicing::FailedText)
      .field("SettingsName", &SelfVoicing::SettingsName).field("CloseName", &SelfVoicing::CloseName)
      .field("LanguageName", &SelfVoicing::LanguageName).field("ChatName", &SelfVoicing::ChatName)
      .field("PromoName", &SelfVoicing::PromoName)
      .op("Complete", &SelfVoicing::Complete).op("Failed", &SelfVoicing::Failed);
  using S = SoundCaptions;
  // Each method has a text field named after it, such as Coins and CoinsText, so a new caption
  // touches both rows.
  reg.type<S>("SoundCaptions")
      .field("girlBox", &S::girlBox).field("manBox", &S::manBox).field("panelBox", &S::panelBox)
      .field("GirlText", &S::GirlText).field("ManText", &S::ManText)
      .field("CoinsText", &S::CoinsText).field("ClearText", &S::ClearText).field("FailedText", &S::FailedText)
      .op("Girl", &S::Girl).op("Man", &S::Man).op("Coins", &S::Coins).op("Clear", &S::Clear).op("Failed", &S::Failed);
  using A = AccessibilityPanel;
  // Each of the five settings appears twice, as a field and as a method with On before it:
  // Contrast and OnContrast.
  reg.type<A>("AccessibilityPanel")
      .field("panel", &A::panel).field("TextSize", &A::TextSize).field("Motion", &A::Motion)
      .field("Contrast", &A::Contrast).field("Captions", &A::Captions).field("Voice", &A::Voice)
      .op("Open", &A::Open).op("Close", &A::Close).op("OnTextSize", &A::OnTextSize).op("OnMotion", &A::OnMotion)
      .op("OnContrast", &A::OnContrast).op("OnCaptions", &A::OnCaptions).op("OnVoice", &A::OnVoice);
  using C = Controller;
  // Some names differ only in case: Onmusic is a field and onmusic a method, Onsound a field and
  // onSound a method. Keep the exact case in both the text and the pointer.
  reg.type<C>("Controller")
      .field("soundbtn", &C::soundbtn).field("musicbtn", &C::musicbtn).field("Haptic", &C::Haptic)
      .field("Onsound", &C::Onsound).field("Onmusic", &C::Onmusic).field("offSound", &C::offSound)
      .field("OffMusic", &C::OffMusic).field("onHaptic", &C::onHaptic).field("OffHaptic", &C::OffHaptic)
      .field("AnsSelect", &C::AnsSelect).field("AnsNone", &C::AnsNone).field("AnsWrong", &C::AnsWrong)
      .field("crossPromoButton", &C::crossPromoButton).field("crossPromoButtonSettings", &C::crossPromoButtonSettings)
      .field("Settingsop", &C::Settingsop).field("LanguagesPop", &C::LanguagesPop).field("skipbtn", &C::skipbtn)
      .field("HomeButtons", &C::HomeButtons).field("homeButtonGap", &C::homeButtonGap)
      .field("Homemoney", &C::Homemoney)
      .op("onmusic", &C::onmusic).op("onSound", &C::onSound).op("onHapticbtn", &C::onHapticbtn)
      .op("OnSettings", &C::OnSettings).op("OnSettingsClose", &C::OnSettingsClose)
      .op("OnLanguages", &C::OnLanguages).op("OnLanguagesClose", &C::OnLanguagesClose)
      .op("OnChatWithUs", &C::OnChatWithUs).op("SkipLevel", &C::SkipLevel);
}

}  // namespace game
