/*
 * Declares a stateless interface: calls go down from the façade to the app's object, and results
 * come back as return values or through actions handed over earlier. The plugin-load and request
 * operations carry no ad unit ids, so the implementation has to supply the ones mediation::Sdk
 * asks for, while the show and ready operations name their unit. An action misses events raised
 * before it was registered.
 */
#pragma once
// The publisher SDK's bridge to the ad mediation, install-attribution and ad-revenue SDKs. The
// publisher façade calls only these operations; the app supplies the object. Declaration order is
// the slot order the SDK was built against: add nothing in between.
#include <functional>
#include <memory>
#include <string>

#include "services/sdk/ImpressionData.h"
#include "services/sdk/MediationSdk.h"

namespace game {

class BrindleWrapperBase {
 public:
  // The action types are the mediation events' own handler types, so a registration hands the
  // action over as it is.
  using UnitAction = mediation::Event<std::string>::Handler;
  using UnitErrorAction = mediation::Event<std::string, std::string>::Handler;
  using UnitHeightAction = mediation::Event<std::string, float>::Handler;
  using RewardAction = mediation::Event<std::string, std::string, float>::Handler;
  using ImpressionFormatAction = std::function<void(std::string adUnitId, std::string format)>;

  BrindleWrapperBase() = default;
  virtual ~BrindleWrapperBase() = default;
  BrindleWrapperBase(const BrindleWrapperBase&) = delete;
  BrindleWrapperBase& operator=(const BrindleWrapperBase&) = delete;

  virtual void Tracking_EnableSendingAdImpressionData() = 0;
  virtual void Attribution_Connect() = 0;
  virtual void AdRevenue_Initialize() = 0;
  virtual void AdRevenue_AddExtraUserId(const std::string& userId) = 0;
  virtual void AdRevenue_ChangeUserId(const std::string& userId) = 0;
  virtual std::unique_ptr<mediation::PlatformApi> Ads_CreatePlatformApi() = 0;
  // The caller owns the returned unit. mediation::Sdk::createAdUnit throws std::invalid_argument
  // for an adType outside the kAdType names, so an implementation that forwards "Banner" instead
  // of "banner" lets that exception through unless it catches it.
  virtual std::unique_ptr<mediation::AdUnit> Ads_CreateAdUnit(const std::string& adUnitId,
                                                              const std::string& adType) = 0;
  virtual void Ads_Setup() = 0;
  virtual std::string Ads_GetAdapterConfigurationInfo() = 0;
  virtual void Ads_LoadBannerPluginsForAdUnits() = 0;
  virtual void Ads_LoadInterstitialPluginsForAdUnits() = 0;
  virtual void Ads_LoadRewardedVideoPluginsForAdUnits() = 0;
  virtual void Ads_RequestBanner() = 0;
  virtual void Ads_ShowBanner(const std::string& adUnitId, bool shouldShow) = 0;
  virtual void Ads_RequestInterstitialAd() = 0;
  virtual void Ads_ShowInterstitialAd(const std::string& adUnitId) = 0;
  // Rewarded video has no such query here; its readiness can be asked of an AdUnit through
  // isReady.
  virtual bool Ads_IsInterstitialReady(const std::string& adUnitId) = 0;
  virtual void Ads_RequestRewardedVideo() = 0;
  virtual void Ads_ShowRewardedVideo(const std::string& adUnitId) = 0;
  // Unlike the other actions, this one does not match its event: OnImpressionTrackedEvent passes
  // an ImpressionData, so the implementation has to wrap the action and pick the format text out
  // of it.
  virtual void Ads_RegisterOnImpressionTrackedEvent(ImpressionFormatAction action) = 0;
  // The float is the banner's height. Event has no unsubscribe, so an action subscribed twice
  // stays subscribed twice.
  virtual void Ads_RegisterOnAdLoadedEvent(UnitHeightAction action) = 0;
  virtual void Ads_RegisterOnAdFailedEvent(UnitErrorAction action) = 0;
  virtual void Ads_RegisterOnAdClickedEvent(UnitAction action) = 0;
  virtual void Ads_RegisterOnInterstitialLoadedEvent(UnitAction action) = 0;
  virtual void Ads_RegisterOnInterstitialFailedEvent(UnitErrorAction action) = 0;
  virtual void Ads_RegisterOnInterstitialDismissedEvent(UnitAction action) = 0;
  virtual void Ads_RegisterOnInterstitialExpiredEvent(UnitAction action) = 0;
  virtual void Ads_RegisterOnInterstitialShownEvent(UnitAction action) = 0;
  virtual void Ads_RegisterOnInterstitialClickedEvent(UnitAction action) = 0;
  virtual void Ads_RegisterOnRewardedVideoLoadedEvent(UnitAction action) = 0;
  virtual void Ads_RegisterOnRewardedVideoFailedEvent(UnitErrorAction action) = 0;
  virtual void Ads_RegisterOnRewardedVideoExpiredEvent(UnitAction action) = 0;
  virtual void Ads_RegisterOnRewardedVideoShownEvent(UnitAction action) = 0;
  virtual void Ads_RegisterOnRewardedVideoClickedEvent(UnitAction action) = 0;
  virtual void Ads_RegisterOnRewardedVideoFailedToPlayEvent(UnitErrorAction action) = 0;
  // The arguments are ad unit id, reward label and amount; the first two are both strings, so
  // swapping them still compiles.
  virtual void Ads_RegisterOnRewardedVideoReceivedRewardEvent(RewardAction action) = 0;
  virtual void Ads_RegisterOnRewardedVideoClosedEvent(UnitAction action) = 0;
};

}  // namespace game
