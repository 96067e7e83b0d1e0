#pragma once
// The result screen controller on LvCandLvF. Switching it on builds the complete or the failed
// panel from the stored flags; it also owns the coin rewards and the continues.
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
};

}  // namespace game
