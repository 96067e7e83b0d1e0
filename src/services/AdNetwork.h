#pragma once
// What the services' façade needs from the ads stack. The game never talks to it directly:
// GameApplication does, and serves the game's requests through it.
#include <functional>

namespace game {

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual void showBanner() = 0;
  virtual bool interstitialReady() const = 0;
  // closed runs exactly once, in a later frame.
  virtual void showInterstitial(std::function<void()> closed) = 0;
  // No interstitial is due: the request ends without an ad, and closed runs exactly once in a
  // later frame, as after one (so the game moves on by one path).
  virtual void skipInterstitial(std::function<void()> closed) = 0;
  virtual bool rewardedReady() const = 0;
  // result runs exactly once, in a later frame: true when the reward was earned.
  virtual void showRewarded(std::function<void(bool)> result) = 0;
  // Runs whenever a rewarded video becomes ready.
  virtual void setRewardedReadyListener(std::function<void()> listener) = 0;
  virtual bool busy() const = 0;  // an ad is on screen
  virtual void tick(double gameTime) = 0;

  // The overlay's buttons on the desktop: close (no reward) and watch (reward).
  virtual void userClosed() {}
  virtual void userWatched() {}

  // Controls for the driver and tests.
  virtual void setRewardedReady(bool ready) = 0;
  virtual void setRewardedOutcome(bool earn) = 0;
  virtual void setInterstitialReady(bool ready) = 0;
};

}  // namespace game
