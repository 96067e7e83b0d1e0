#pragma once
// A mediation SDK that runs in game time, for the desktop player and the headless driver. Ads
// load after a delay, show as an overlay that the presentation layer draws from currentOverlay(),
// and raise the events a real SDK raises, in the same order:
//   banner:        AdLoaded, (impression when first visible), AdClicked on a click
//   interstitial:  InterstitialLoaded ... InterstitialShown, impression, [InterstitialClicked],
//                  InterstitialDismissed
//   rewarded:      RewardedVideoLoaded ... RewardedVideoShown, impression, [RewardedVideoClicked],
//                  [RewardedVideoReceivedReward when earned], RewardedVideoClosed
// Nothing happens on its own: the owner calls tick(gameTime) once per frame, and events raised
// by a call are delivered before it returns, in the order they arose (an event handler that calls
// back in queues its own events behind them). Like the real SDK, it delivers nothing until the
// event manager is set up (Ads_Setup); events before that are dropped and counted. Impression
// data is drawn from the engine's random source, so one --seed repeats them.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "services/sdk/MediationControls.h"
#include "services/sdk/MediationSdk.h"

namespace game::sim {

using mediation::Overlay;
using mediation::RewardedOutcome;

struct MediationSimSettings {
  double bannerLoadDelay = 0.5;
  double interstitialLoadDelay = 1.5;
  double rewardedLoadDelay = 2.0;
  // How long a full-screen ad plays before it ends on its own. 0 ends it in the next tick
  // (the headless driver's "ends in the frame after it was asked for").
  double interstitialShowTime = 5.0;
  double rewardedShowTime = 15.0;
  std::string rewardLabel = "reward";
  float rewardAmount = 1.0f;
  std::string appVersion = "0.1.0";

  // The headless driver's: full-screen ads end in the frame after they were shown.
  static MediationSimSettings headless() {
    MediationSimSettings settings;
    settings.interstitialShowTime = 0.0;
    settings.rewardedShowTime = 0.0;
    return settings;
  }
};

struct BannerView {
  std::string adUnitId;
  mediation::AdPosition position = mediation::AdPosition::BottomCenter;
  mediation::BannerSize size;
};

class SimulatedMediation final : public mediation::Sdk, public mediation::Controls {
 public:
  // `random` is borrowed (the engine's source) and must outlive the simulator.
  explicit SimulatedMediation(engine::Random& random, MediationSimSettings settings = {});
  ~SimulatedMediation() override;

  // mediation::Sdk
  mediation::EventManager& eventManager() override { return events_; }
  std::unique_ptr<mediation::PlatformApi> createPlatformApi() override;
  std::unique_ptr<mediation::AdUnit> createAdUnit(const std::string& adUnitId,
                                                  const std::string& adType) override;
  std::string adapterConfigurationInfo() const override;
  void loadBannerPluginsForAdUnits(const std::vector<std::string>& adUnitIds) override;
  void loadInterstitialPluginsForAdUnits(const std::vector<std::string>& adUnitIds) override;
  void loadRewardedVideoPluginsForAdUnits(const std::vector<std::string>& adUnitIds) override;
  void requestBanner(const std::string& adUnitId, mediation::AdPosition position,
                     mediation::BannerSize maxSize) override;
  void showBanner(const std::string& adUnitId, bool shouldShow) override;
  void requestInterstitialAd(const std::string& adUnitId, const std::string& keywords,
                             const std::string& userDataKeywords) override;
  void showInterstitialAd(const std::string& adUnitId) override;
  bool isInterstitialReady(const std::string& adUnitId) const override;
  void requestRewardedVideo(const std::string& adUnitId,
                            const std::optional<std::vector<mediation::MediationSetting>>& settings,
                            const std::optional<std::string>& keywords,
                            const std::optional<std::string>& userDataKeywords, double latitude,
                            double longitude,
                            const std::optional<std::string>& customerId) override;
  void showRewardedVideo(const std::string& adUnitId,
                         const std::optional<std::string>& customData) override;

  // Advances the simulation to gameTime: finished loads become ready, a full-screen ad whose
  // time is up ends. Game time that goes backwards (a restarted game) moves pending times along.
  void tick(double gameTime) override;
  double now() const { return now_; }

  // Fill control. true: every rewarded unit is ready from now on (units not yet ready become
  // ready at once and raise RewardedVideoLoaded; later requests are ready at the next tick).
  // false: none is; a ready one expires (RewardedVideoExpired) and requests wait.
  void setRewardedReady(bool ready) override;
  void setInterstitialReady(bool ready) override;
  // How a rewarded video that plays to its end comes out.
  void setRewardedOutcome(RewardedOutcome outcome) override { outcome_ = outcome; }

  // Raises the impression event for that unit with the data as given (the driver's reports).
  void reportImpression(const std::string& adUnitId, mediation::ImpressionData data);

  // For the presentation layer, which draws the overlay and the banner.
  Overlay currentOverlay() const override { return overlay_.kind; }
  const std::string& overlayAdUnit() const { return overlay_.adUnitId; }
  // Seconds left before the overlay ends on its own; 0 without one.
  double overlayRemaining() const;
  void clickOverlay();
  // Plays the overlay to its end now: a rewarded video ends as setRewardedOutcome says.
  void completeOverlay() override;
  // The close button: the ad ends early and a rewarded video earns nothing.
  void closeOverlay() override;
  std::vector<BannerView> visibleBanners() const;
  bool bannerVisible() const override;  // asked every frame: makes no list
  void clickBanner(const std::string& adUnitId);

  bool isRewardedReady(const std::string& adUnitId) const;
  bool isSdkInitialized() const { return sdkInitialized_; }
  int droppedEvents() const { return dropped_; }

 private:
  class Platform;
  class Unit;
  enum class Format { Banner, Interstitial, Rewarded };
  enum class State { Idle, Loading, Ready, Showing };
  enum class Fill { AfterDelay, Always, Never };
  struct UnitState {
    Format format = Format::Banner;
    State state = State::Idle;
    double readyAt = 0.0;
    bool bannerShown = false;
    bool impressionCounted = false;
    mediation::AdPosition position = mediation::AdPosition::BottomCenter;
    mediation::BannerSize size;
  };
  struct OverlayState {
    Overlay kind = Overlay::None;
    std::string adUnitId;
    double shownAt = 0.0;
    double endsAt = 0.0;
  };

  void loadPlugins(const std::vector<std::string>& ids, Format format);
  UnitState* unitOf(const std::string& id, Format format);
  const UnitState* unitOf(const std::string& id, Format format) const;
  static bool showsBanner(const UnitState& unit);
  void startLoading(UnitState& unit);
  void becomeReady(const std::string& id, UnitState& unit);
  void setFill(Format format, bool ready);
  Fill fillOf(Format format) const;
  void showFullScreen(const std::string& id, Format format);
  void endOverlay(bool earned);
  void countBannerImpression(const std::string& id, UnitState& unit);
  void raiseImpression(const std::string& id, Format format);
  mediation::ImpressionData makeImpression(const std::string& id, Format format);

  // Events raised inside a call are queued and delivered in order when the call finishes.
  void post(std::function<void(mediation::EventManager&)> delivery);
  void deliver();

  MediationSimSettings settings_;
  engine::Random& random_;
  mediation::EventManager events_;
  std::map<std::string, UnitState> units_;
  OverlayState overlay_;
  Fill rewardedFill_ = Fill::AfterDelay;
  Fill interstitialFill_ = Fill::AfterDelay;
  RewardedOutcome outcome_ = RewardedOutcome::Earn;
  double now_ = 0.0;
  bool sdkInitialized_ = false;
  std::deque<std::function<void(mediation::EventManager&)>> queue_;
  bool delivering_ = false;
  int dropped_ = 0;
  // Platform and ad-unit objects handed out read this; they may outlive the simulator.
  std::shared_ptr<SimulatedMediation*> self_;
};

}  // namespace game::sim
