/*
 * Works out the close countdown from world time each frame, passes the overlay's taps to the ads
 * stack, and keeps a button in step with rewarded video readiness.
 */
#include "services/AdOverlay.h"

#include <cmath>

#include "engine/core/World.h"
#include "services/GameApplication.h"
#include "services/Singleton.h"

namespace game {

void AdOverlay::Created() { shownAt_ = world().time(); }

void AdOverlay::Update() {
  // With closeAfter 5, shown at 10 and now 12.3, left is 2.7 and the label reads "3"; the close
  // button appears once left reaches 0.
  const double left = closeAfter - (world().time() - shownAt_);
  if (engine::Object* b = closeButton.get()) b->setActive(left <= 0);
  if (engine::Object* c = countdown.get()) {
    c->setActive(left > 0);
    if (auto* t = c->get<engine::Text>()) t->text = std::to_string(static_cast<int>(std::ceil(std::max(0.0, left))));
  }
}

void AdOverlay::Close() {
  if (auto* app = SingletonPersistent<GameApplication>::Instance(world())) app->ads().userClosed();
}

void AdOverlay::Watch() {
  if (auto* app = SingletonPersistent<GameApplication>::Instance(world())) app->ads().userWatched();
}

void RewardedReadyButton::Update() {
  auto* app = SingletonPersistent<GameApplication>::Instance(world());
  if (auto* b = object().get<engine::Button>()) b->interactable = app && app->IsRewardedVideoReady();
}

}  // namespace game
