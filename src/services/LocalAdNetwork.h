#pragma once
// An ad network simulated in the game's process, for the desktop and the headless driver.
// Headless (automatic) an ad ends in the frame after it was asked for, as the driver's `ads`
// controls say; on the desktop an overlay is shown and the player closes it (interstitial: a
// close button after a short countdown; rewarded: "watch" earns, "close" declines).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Refs.h"
#include "services/AdNetwork.h"

namespace engine {
class World;
}

namespace game {

class LocalAdNetwork : public AdNetwork {
 public:
  LocalAdNetwork(engine::World& world, bool interactive);

  void showBanner() override;
  bool interstitialReady() const override { return interstitialReady_; }
  void showInterstitial(std::function<void()> closed) override;
  bool rewardedReady() const override { return rewardedReady_; }
  void showRewarded(std::function<void(bool)> result) override;
  void setRewardedReadyListener(std::function<void()> l) override { readyListener_ = std::move(l); }
  bool busy() const override { return kind_ != Kind::None; }
  void tick(double gameTime) override;

  void setRewardedReady(bool ready) override;
  void setRewardedOutcome(bool earn) override { earn_ = earn; }
  void setInterstitialReady(bool ready) override { interstitialReady_ = ready; }

  void userClosed() override;
  void userWatched() override;

 private:
  enum class Kind { None, Interstitial, Rewarded };
  void finish(bool earned);
  void openOverlay(const char* templateName);

  engine::World& world_;
  bool interactive_;
  bool interstitialReady_ = true;
  bool rewardedReady_ = true;
  bool earn_ = true;
  Kind kind_ = Kind::None;
  std::int64_t askedFrame_ = 0;
  std::function<void()> closed_;
  std::function<void(bool)> rewarded_;
  std::function<void()> readyListener_;
  engine::ObjectRef overlay_;
  bool bannerShown_ = false;
};

}  // namespace game
