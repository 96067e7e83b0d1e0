#include "engine/core/Registry.h"
#include "home/PremiumFeaturesManager.h"
#include "home/SoundManager.h"
#include "home/VibrationManager.h"

namespace game {

void register_home_types(engine::Registry& reg) {
  reg.type<SoundManager>("SoundManager")
      .field("aSource", &SoundManager::aSource)
      .field("buttonClip", &SoundManager::buttonClip)
      .field("buttonClipBack", &SoundManager::buttonClipBack)
      .field("buttonClipRetry", &SoundManager::buttonClipRetry)
      .field("LevelClearClip", &SoundManager::LevelClearClip)
      .field("Manvoice", &SoundManager::Manvoice)
      .field("GirlVoice", &SoundManager::GirlVoice)
      .field("LevelFailed", &SoundManager::LevelFailed)
      .op("onButtonTap", &SoundManager::onButtonTap)
      .op("onButtonTapBack", &SoundManager::onButtonTapBack)
      .op("onButtonTapRetry", &SoundManager::onButtonTapRetry)
      .op("onLevelClear", &SoundManager::onLevelClear)
      .op("onLevelFailed", &SoundManager::onLevelFailed)
      .op("onAnsVoice", &SoundManager::onAnsVoice);
  reg.type<VibrationManager>("VibrationManager")
      .op("OnButton", &VibrationManager::OnButton)
      .op("OnTrueandFalse", &VibrationManager::OnTrueandFalse)
      .op("OnSuccess", &VibrationManager::OnSuccess)
      .op("OnFailed", &VibrationManager::OnFailed);
  reg.type<PremiumFeaturesManager>("PremiumFeaturesManager");
}

}  // namespace game
