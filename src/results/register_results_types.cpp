#include "engine/core/Registry.h"
#include "results/GameUI.h"

namespace game {

void register_results_types(engine::Registry& reg) {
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
      .field("loopOnce", &GameUI::loopOnce);
}

}  // namespace game
