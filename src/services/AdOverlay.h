#pragma once
// The desktop's ad overlay: an interstitial's close button appears after a short countdown;
// a rewarded video has "watch" (earns) and "close" (declines).
#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

class AdOverlay : public engine::Component {
 public:
  float closeAfter = 0;
  engine::ObjectRef closeButton;
  engine::ObjectRef countdown;

  void Close();
  void Watch();
  void Created() override;
  void Update() override;

 private:
  double shownAt_ = 0;
};

// Makes its button take taps only while a rewarded video is ready (and look it).
class RewardedReadyButton : public engine::Component {
 public:
  void Update() override;
};

}  // namespace game
