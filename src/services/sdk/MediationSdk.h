#pragma once
// The ad mediation SDK as the game sees it: one entry object for requests and shows, an event
// manager that raises the SDK's events, and the platform and ad-unit objects the publisher façade
// keeps. The desktop and the driver run sim::SimulatedMediation behind it; an Android build puts
// the real SDK's binding here.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/sdk/Event.h"
#include "services/sdk/ImpressionData.h"

namespace game::mediation {

enum class AdPosition {
  TopLeft,
  TopCenter,
  TopRight,
  Centered,
  BottomLeft,
  BottomCenter,
  BottomRight
};

// The largest banner the slot accepts, in density-independent pixels.
struct BannerSize {
  int width = 0;
  int height = 0;
  bool operator==(const BannerSize&) const = default;
};

// A per-network key/value the publisher may hand to a rewarded request.
struct MediationSetting {
  std::string network;
  std::string key;
  std::string value;
};

// Ad type names accepted by Sdk::createAdUnit.
inline constexpr const char* kAdTypeBanner = "banner";
inline constexpr const char* kAdTypeInterstitial = "interstitial";
inline constexpr const char* kAdTypeRewardedVideo = "rewarded_video";

// Every event the SDK raises. The first argument is always the ad unit id; an error text is the
// SDK's description of the failure. Banner events carry no format in their names.
class EventManager {
 public:
  // Connects the manager to the SDK. Until then the SDK has nobody to deliver to and drops events.
  void setup() { setUp_ = true; }
  bool isSetUp() const { return setUp_; }

  Event<std::string, float> OnAdLoadedEvent;  // height of the loaded banner
  Event<std::string, std::string> OnAdFailedEvent;
  Event<std::string> OnAdClickedEvent;
  Event<std::string> OnInterstitialLoadedEvent;
  Event<std::string, std::string> OnInterstitialFailedEvent;
  Event<std::string> OnInterstitialDismissedEvent;
  Event<std::string> OnInterstitialExpiredEvent;
  Event<std::string> OnInterstitialShownEvent;
  Event<std::string> OnInterstitialClickedEvent;
  Event<std::string> OnRewardedVideoLoadedEvent;
  Event<std::string, std::string> OnRewardedVideoFailedEvent;
  Event<std::string> OnRewardedVideoExpiredEvent;
  Event<std::string> OnRewardedVideoShownEvent;
  Event<std::string> OnRewardedVideoClickedEvent;
  Event<std::string, std::string> OnRewardedVideoFailedToPlayEvent;
  Event<std::string, std::string, float> OnRewardedVideoReceivedRewardEvent;  // label, amount
  Event<std::string> OnRewardedVideoClosedEvent;
  Event<std::string, ImpressionData> OnImpressionTrackedEvent;

 private:
  bool setUp_ = false;
};

// The SDK's per-platform object: start-up of the native side.
class PlatformApi {
 public:
  virtual ~PlatformApi() = default;
  virtual std::string platformName() const = 0;
  // Starts the native SDK; any one ad unit id of the app identifies the account.
  virtual void initializeSdk(const std::string& anyAdUnitId) = 0;
  virtual bool isSdkInitialized() const = 0;
};

// One ad unit, seen through the SDK.
class AdUnit {
 public:
  virtual ~AdUnit() = default;
  virtual std::string adUnitId() const = 0;
  virtual std::string adType() const = 0;
  virtual bool isReady() const = 0;
};

class Sdk {
 public:
  virtual ~Sdk() = default;

  virtual EventManager& eventManager() = 0;
  virtual std::unique_ptr<PlatformApi> createPlatformApi() = 0;
  // adType is one of the kAdType names; any other is refused with std::invalid_argument.
  virtual std::unique_ptr<AdUnit> createAdUnit(const std::string& adUnitId,
                                               const std::string& adType) = 0;
  virtual std::string adapterConfigurationInfo() const = 0;

  virtual void loadBannerPluginsForAdUnits(const std::vector<std::string>& adUnitIds) = 0;
  virtual void loadInterstitialPluginsForAdUnits(const std::vector<std::string>& adUnitIds) = 0;
  virtual void loadRewardedVideoPluginsForAdUnits(const std::vector<std::string>& adUnitIds) = 0;

  virtual void requestBanner(const std::string& adUnitId, AdPosition position,
                             BannerSize maxSize) = 0;
  virtual void showBanner(const std::string& adUnitId, bool shouldShow) = 0;

  virtual void requestInterstitialAd(const std::string& adUnitId, const std::string& keywords,
                                     const std::string& userDataKeywords) = 0;
  virtual void showInterstitialAd(const std::string& adUnitId) = 0;
  virtual bool isInterstitialReady(const std::string& adUnitId) const = 0;

  // Latitude and longitude of kUnknownLocation mean "no location".
  virtual void requestRewardedVideo(
      const std::string& adUnitId,
      const std::optional<std::vector<MediationSetting>>& mediationSettings,
      const std::optional<std::string>& keywords,
      const std::optional<std::string>& userDataKeywords, double latitude, double longitude,
      const std::optional<std::string>& customerId) = 0;
  virtual void showRewardedVideo(const std::string& adUnitId,
                                 const std::optional<std::string>& customData) = 0;

  static constexpr double kUnknownLocation = 99999.0;
};

}  // namespace game::mediation
