/*
 * Holds two scene components that act on their first frame. One fills the promotion button; the
 * other either ends the game or listens for rewarded videos, keeping hasRewardedAds current
 * through the callback.
 */
#include "flow/EndGame.h"

#include "engine/core/World.h"
#include "flow/LevelDataController.h"
#include "services/GameApplication.h"
#include "services/Singleton.h"

namespace game {

void EndGame::FirstFrame() {
  if (auto* promo = SingletonPersistent<CrossPromo>::Instance(world())) promo->UpdateButton(crossPromoButton.get(), true);
}

void SplashStart::FirstFrame() {
  auto* app = SingletonPersistent<GameApplication>::Instance(world());
  // Not retried: if the services haven't loaded by this frame, neither branch runs.
  if (!app || !app->HasLoaded()) return;
  if (app->HasUnplayedLevel()) {
    RegisterRewardedAds();
  } else {
    LevelDataController::Instance(world()).OnFinishGame();
    UnregisterRewardedAds();
  }
}

// The registration is keyed by this pointer, so it has to be removed before the object goes.
void SplashStart::Destroyed() { UnregisterRewardedAds(); }

void SplashStart::RegisterRewardedAds() {
  engine::Ref<SplashStart> self(this);
  if (auto* app = SingletonPersistent<GameApplication>::Instance(world()))
    app->RegisterRewardedLoadedCallback(this, [self] {
      if (SplashStart* s = self.get()) s->OnRewardedVideoLoaded();
    });
}

void SplashStart::UnregisterRewardedAds() {
  if (auto* app = SingletonPersistent<GameApplication>::Instance(world())) app->UnregisterRewardedLoadedCallback(this);
}

void SplashStart::OnRewardedVideoLoaded() { CheckRewardedAds(); }

void SplashStart::CheckRewardedAds() {
  auto* app = SingletonPersistent<GameApplication>::Instance(world());
  // False without services, so a reader needs no check of its own.
  hasRewardedAds = app && app->IsRewardedVideoReady();
}

}  // namespace game
