/*
 * Plays pretend ads and reports how they ended through the callback given with the request. A show
 * call records the kind, the callback and the current frame; then either tick() ends the ad in a
 * later frame or, in interactive mode, userClosed() or userWatched() does. These paths meet in
 * finish(), which removes the overlay and runs the callback.
 */
#include "services/LocalAdNetwork.h"

#include "engine/core/World.h"
#include "engine/data/SceneLibrary.h"

namespace game {

LocalAdNetwork::LocalAdNetwork(engine::World& world, bool interactive) : world_(world), interactive_(interactive) {}

void LocalAdNetwork::showBanner() {
  if (bannerShown_) return;
  bannerShown_ = true;
  world_.stream().emit("ad banner shown");
  // Clearing overlay_ lets go of the banner object, so a later finish() does not destroy it.
  if (interactive_) openOverlay("AdBanner"), overlay_ = engine::ObjectRef();  // the banner stays
}

void LocalAdNetwork::showInterstitial(std::function<void()> closed) {
  kind_ = Kind::Interstitial;
  closed_ = std::move(closed);
  askedFrame_ = world_.frameIndex();
  world_.stream().emit("ad interstitial shown");
  if (interactive_) openOverlay("AdInterstitial");
}

void LocalAdNetwork::showRewarded(std::function<void(bool)> result) {
  kind_ = Kind::Rewarded;
  rewarded_ = std::move(result);
  askedFrame_ = world_.frameIndex();
  world_.stream().emit("ad rewarded shown");
  if (interactive_) openOverlay("AdRewarded");
}

void LocalAdNetwork::openOverlay(const char* templateName) {
  auto* lib = world_.service<engine::SceneLibrary>();
  const engine::SceneTemplate* t = lib ? lib->assets().sceneTemplate(templateName) : nullptr;
  if (!t) {
    world_.log().error(std::string("ads: no overlay template ") + templateName + "; the ad ends at once");
    // With no overlay there is no button to press, so tick() has to end this ad and those after
    // it.
    interactive_ = false;
    return;
  }
  engine::Object* o = lib->instantiate(*t, world_, nullptr);
  if (o) o->keepAcrossLoads = true;
  overlay_ = engine::ObjectRef(o);
}

void LocalAdNetwork::tick(double) {
  if (kind_ == Kind::None || interactive_) return;
  // An ad asked for in frame 10 ends at the first tick in frame 11 or later, so the callback does
  // not run inside the show call.
  if (world_.frameIndex() > askedFrame_) finish(kind_ == Kind::Rewarded && earn_);
}

void LocalAdNetwork::userClosed() {
  if (kind_ != Kind::None) finish(false);
}

void LocalAdNetwork::userWatched() {
  if (kind_ == Kind::Rewarded) finish(true);
}

void LocalAdNetwork::finish(bool earned) {
  if (engine::Object* o = overlay_.get()) o->destroy();
  overlay_ = engine::ObjectRef();
  const Kind kind = kind_;
  // The kind is cleared and the callback moved out before it runs, so the callback can ask for
  // another ad without this call wiping the new request.
  kind_ = Kind::None;
  if (kind == Kind::Interstitial) {
    world_.stream().emit("ad interstitial closed");
    if (auto cb = std::move(closed_)) cb();
  } else if (kind == Kind::Rewarded) {
    world_.stream().emit(earned ? "ad rewarded earned" : "ad rewarded declined");
    if (auto cb = std::move(rewarded_)) cb(earned);
  }
}

void LocalAdNetwork::setRewardedReady(bool ready) {
  const bool was = rewardedReady_;
  rewardedReady_ = ready;
  // Only a change from not ready to ready calls the listener; setting true twice calls it once.
  if (ready && !was && readyListener_) readyListener_();
}

}  // namespace game
