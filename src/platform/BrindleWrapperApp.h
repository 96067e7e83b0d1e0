#pragma once
// The app's ads wrapper: forwards each request of the publisher façade to the mediation,
// attribution or ad-revenue SDK with this build's ids and keys, and turns impression reports
// into tracking records and format notices. It decides nothing about when ads show.
//
// Everything passed in must outlive the wrapper; the game keeps all of them for the whole run.
// The game wires the publisher services' TrackingManager in as the sink and DeviceInfo (with the
// SDK time stamp and the package identifier) as the device source.
#include <memory>
#include <string>
#include <vector>

#include "platform/DeviceInfoSource.h"
#include "platform/ImpressionForwarding.h"
#include "platform/ImpressionSink.h"
#include "services/sdk/AdRevenueSdk.h"
#include "services/sdk/AttributionSdk.h"
#include "services/sdk/BrindleWrapperBase.h"
#include "services/sdk/MediationSdk.h"

namespace game {

struct WrapperSdks {
  mediation::Sdk& mediation;
  attribution::Sdk& attribution;
  adrevenue::Sdk& adRevenue;
};

class BrindleWrapperApp : public BrindleWrapperBase {
 public:
  BrindleWrapperApp(WrapperSdks sdks, ImpressionSink& impressions, const DeviceInfoSource& device);

  // The build's settings, fixed at construction.
  const std::string attributionApiKey;
  const std::string adRevenueAppKey;
  const std::vector<std::string> bannerAdUnits;
  const std::vector<std::string> interstitialAdUnits;
  const std::vector<std::string> rewardedVideoAdUnits;
  const mediation::AdPosition bannerPosition;
  const mediation::BannerSize bannerSize;

  void Tracking_EnableSendingAdImpressionData() override;
  void Attribution_Connect() override;
  void AdRevenue_Initialize() override;
  void AdRevenue_AddExtraUserId(const std::string& userId) override;
  void AdRevenue_ChangeUserId(const std::string& userId) override;
  std::unique_ptr<mediation::PlatformApi> Ads_CreatePlatformApi() override;
  std::unique_ptr<mediation::AdUnit> Ads_CreateAdUnit(const std::string& adUnitId,
                                                      const std::string& adType) override;
  void Ads_Setup() override;
  std::string Ads_GetAdapterConfigurationInfo() override;
  void Ads_LoadBannerPluginsForAdUnits() override;
  void Ads_LoadInterstitialPluginsForAdUnits() override;
  void Ads_LoadRewardedVideoPluginsForAdUnits() override;
  void Ads_RequestBanner() override;
  void Ads_ShowBanner(const std::string& adUnitId, bool shouldShow) override;
  void Ads_RequestInterstitialAd() override;
  void Ads_ShowInterstitialAd(const std::string& adUnitId) override;
  bool Ads_IsInterstitialReady(const std::string& adUnitId) override;
  void Ads_RequestRewardedVideo() override;
  void Ads_ShowRewardedVideo(const std::string& adUnitId) override;
  void Ads_RegisterOnImpressionTrackedEvent(ImpressionFormatAction action) override;
  void Ads_RegisterOnAdLoadedEvent(UnitHeightAction action) override;
  void Ads_RegisterOnAdFailedEvent(UnitErrorAction action) override;
  void Ads_RegisterOnAdClickedEvent(UnitAction action) override;
  void Ads_RegisterOnInterstitialLoadedEvent(UnitAction action) override;
  void Ads_RegisterOnInterstitialFailedEvent(UnitErrorAction action) override;
  void Ads_RegisterOnInterstitialDismissedEvent(UnitAction action) override;
  void Ads_RegisterOnInterstitialExpiredEvent(UnitAction action) override;
  void Ads_RegisterOnInterstitialShownEvent(UnitAction action) override;
  void Ads_RegisterOnInterstitialClickedEvent(UnitAction action) override;
  void Ads_RegisterOnRewardedVideoLoadedEvent(UnitAction action) override;
  void Ads_RegisterOnRewardedVideoFailedEvent(UnitErrorAction action) override;
  void Ads_RegisterOnRewardedVideoExpiredEvent(UnitAction action) override;
  void Ads_RegisterOnRewardedVideoShownEvent(UnitAction action) override;
  void Ads_RegisterOnRewardedVideoClickedEvent(UnitAction action) override;
  void Ads_RegisterOnRewardedVideoFailedToPlayEvent(UnitErrorAction action) override;
  void Ads_RegisterOnRewardedVideoReceivedRewardEvent(RewardAction action) override;
  void Ads_RegisterOnRewardedVideoClosedEvent(UnitAction action) override;

 private:
  mediation::EventManager& events() { return sdks_.mediation.eventManager(); }

  WrapperSdks sdks_;
  // One forwarder for every subscription Tracking_EnableSendingAdImpressionData makes.
  std::shared_ptr<const ImpressionForwarder> forwarder_;
};

}  // namespace game
