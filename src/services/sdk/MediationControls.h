#pragma once
// What the services' ads need from a mediation SDK that draws no ads of its own (the simulated
// one, on the desktop and under the driver): it advances with game time, tells which full-screen
// overlay and whether a banner is up, so the services draw them, takes the overlay's close and
// watch buttons, and takes the driver's fill controls. A real SDK draws its own ads and has none.
namespace game::mediation {

enum class Overlay { None, Interstitial, Rewarded };
enum class RewardedOutcome { Earn, Decline };

class Controls {
 public:
  virtual ~Controls() = default;

  virtual void tick(double gameTime) = 0;

  virtual Overlay currentOverlay() const = 0;
  virtual bool bannerVisible() const = 0;
  // The overlay's buttons: close ends it early (no reward), complete plays it to its end.
  virtual void closeOverlay() = 0;
  virtual void completeOverlay() = 0;

  // Fill: whether rewarded videos and interstitials load, and how a played video comes out.
  virtual void setRewardedReady(bool ready) = 0;
  virtual void setInterstitialReady(bool ready) = 0;
  virtual void setRewardedOutcome(RewardedOutcome outcome) = 0;
};

}  // namespace game::mediation
