#pragma once
// The home and settings controller of a level scene: the balance, the three toggles, the
// settings and language panels, the chat link, the skip for a rewarded video, and the three
// answer-button looks the level controller puts on a tapped answer.
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "services/CrossPromo.h"

namespace game {

class Controller : public engine::Component {
 public:
  engine::Ref<engine::Button> soundbtn;
  engine::Ref<engine::Button> musicbtn;
  engine::Ref<engine::Button> Haptic;
  engine::SpriteRef Onsound;
  engine::SpriteRef Onmusic;
  engine::SpriteRef offSound;
  engine::SpriteRef OffMusic;
  engine::SpriteRef onHaptic;
  engine::SpriteRef OffHaptic;
  engine::SpriteRef AnsSelect;
  engine::SpriteRef AnsNone;
  engine::SpriteRef AnsWrong;
  engine::Ref<CrossPromoButton> crossPromoButton;
  engine::Ref<CrossPromoButton> crossPromoButtonSettings;
  engine::ObjectRef Settingsop;
  engine::ObjectRef LanguagesPop;
  engine::ObjectRef skipbtn;
  // The home view's row of small buttons, left to right; those shown are centred as one row.
  std::vector<engine::ObjectRef> HomeButtons;
  float homeButtonGap = 30;
  engine::Ref<engine::Text> Homemoney;

  void onmusic();
  void onSound();
  void onHapticbtn();
  void OnSettings();
  void OnSettingsClose();
  void OnLanguages();
  void OnLanguagesClose();
  void OnChatWithUs();
  void SkipLevel();
  void SkipLevel_Internal(bool success);

  void Created() override;
  void Update() override;

 private:
  void centreHomeButtons();
  void showBalance();
  void tapFeedback(bool sound);
  void refreshHaptic();
  void refreshSound();
  void refreshMusic();
  void setPicture(engine::Button* b, const engine::SpriteRef& s);
  bool skipPending_ = false;
};

}  // namespace game
