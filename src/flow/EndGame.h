#pragma once
#include "engine/core/Component.h"
#include "services/CrossPromo.h"

namespace game {

// The end scene: fills its cross-promotion button once.
class EndGame : public engine::Component {
 public:
  engine::Ref<CrossPromoButton> crossPromoButton;
  void FirstFrame() override;
};

// On its first frame, once the services have loaded: the end scene when the sequence is
// finished, otherwise it listens for rewarded videos becoming ready.
class SplashStart : public engine::Component {
 public:
  bool hasRewardedAds = false;
  void FirstFrame() override;
  void Destroyed() override;
  void RegisterRewardedAds();
  void UnregisterRewardedAds();
  void OnRewardedVideoLoaded();
  void CheckRewardedAds();
};

}  // namespace game
