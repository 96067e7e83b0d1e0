#pragma once
// The services' ads through the platform wrapper. At start it connects attribution and ad
// revenue, sets the mediation SDK up, turns on impression records (once) and the format notices,
// loads the plug-ins and requests one ad of each format. It learns each format's ad unit from that
// format's loaded event, so it needs nothing from the wrapper but its operations.
//
// A full-screen ad's callback runs exactly once, in a frame after the one that asked for it: the
// SDK's end event (interstitial dismissed; rewarded closed, after a received reward or not; a
// failure to show) marks the request done and the next tick() runs the callback. After an ad ends
// or expires the next one of its format is requested at once; a request that fails is tried again
// after kRetrySeconds.
//
// With the simulated SDK underneath, tick() also advances it, the driver's controls reach it, and
// its overlay state is drawn with the AdInterstitial / AdRewarded / AdBanner templates, in the
// window and headless alike (a screenshot is the frame the player sees), whose buttons come back
// here as userClosed / userWatched.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Refs.h"
#include "services/AdNetwork.h"

namespace engine {
class World;
}

namespace game {

class BrindleWrapperBase;
namespace mediation {
class Controls;
}

class WrapperAdNetwork : public AdNetwork {
 public:
  static constexpr double kRetrySeconds = 5.0;

  // The wrapper (and the simulator, when given) must outlive this object. simulator: the
  // controls of the SDK under the wrapper when it is the simulated one; null for a real SDK,
  // which draws its own ads.
  WrapperAdNetwork(engine::World& world, BrindleWrapperBase& wrapper, mediation::Controls* simulator);
  ~WrapperAdNetwork() override;

  void showBanner() override;
  bool interstitialReady() const override;
  void showInterstitial(std::function<void()> closed) override;
  void skipInterstitial(std::function<void()> closed) override;
  bool rewardedReady() const override;
  void showRewarded(std::function<void(bool)> result) override;
  void setRewardedReadyListener(std::function<void()> listener) override;
  bool busy() const override;
  void tick(double gameTime) override;

  void userClosed() override;
  void userWatched() override;

  void setRewardedReady(bool ready) override;
  void setRewardedOutcome(bool earn) override;
  void setInterstitialReady(bool ready) override;

 private:
  struct Core;
  // An SDK handler that runs fn(core, args...) while the network lives.
  template <class Fn>
  static auto guarded(const std::weak_ptr<Core>& weak, Fn fn);
  void syncOverlays();
  engine::Object* openOverlay(const char* templateName);

  engine::World& world_;
  mediation::Controls* simulator_;
  // The SDK's handlers hold this weakly: subscriptions made through the wrapper are never removed.
  std::shared_ptr<Core> core_;
  engine::ObjectRef overlay_;
  int overlayKind_ = 0;  // the mediation::Overlay the overlay object shows
  engine::ObjectRef bannerView_;
};

}  // namespace game
