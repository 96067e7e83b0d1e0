/*
 * Puts one interface over three SDKs: ad mediation, attribution and ad revenue. Calls that do
 * something go straight to the matching SDK, with keys, ad units and banner layout copied from the
 * build settings by the constructor. News comes back the other way: handlers are subscribed to the
 * events() object, either as given or, for impressions, wrapped in a forwarder or a classifier.
 * The registrations do not keep what subscribe() returns, so these methods offer no way to take a
 * handler off again.
 */
#include "platform/BrindleWrapperApp.h"

#include <utility>

#include "platform/BuildSettings.h"

namespace game {

namespace bs = build_settings;

// Each unit list starts with exactly one entry, and the request methods below rely on that by
// reading element 0. The wrapper does not own the SDKs, the impression sink or the device source;
// registerBridgeObjects ties the SDKs' lifetime to the wrapper's.
BrindleWrapperApp::BrindleWrapperApp(WrapperSdks sdks, ImpressionSink& impressions,
                                     const DeviceInfoSource& device)
    : attributionApiKey(bs::kAttributionApiKey),
      adRevenueAppKey(bs::kAdRevenueAppKey),
      bannerAdUnits{std::string(bs::kBannerAdUnit)},
      interstitialAdUnits{std::string(bs::kInterstitialAdUnit)},
      rewardedVideoAdUnits{std::string(bs::kRewardedVideoAdUnit)},
      bannerPosition(bs::kBannerPosition),
      bannerSize(bs::kBannerSize),
      sdks_(sdks),
      forwarder_(std::make_shared<const ImpressionForwarder>(impressions, device)) {}

// The subscription holds its own share of the forwarder and does not capture this, so the
// forwarder lasts as long as the subscription. The sink and device source handed to it in the
// constructor have to last as long too.
void BrindleWrapperApp::Tracking_EnableSendingAdImpressionData() {
  // Each call adds one more subscription of the same forwarder: two calls, two records.
  events().OnImpressionTrackedEvent.subscribe(
      [forwarder = forwarder_](const std::string& adUnitId, const mediation::ImpressionData& data) {
        (*forwarder)(adUnitId, data);
      });
}

// Looks the instance up by key at each call and connects it; the wrapper keeps no handle to it.
void BrindleWrapperApp::Attribution_Connect() {
  sdks_.attribution.instanceForKey(attributionApiKey, std::nullopt)->connect();
}

// Only the app key is set; the other options keep the defaults of InitOptions.
void BrindleWrapperApp::AdRevenue_Initialize() {
  adrevenue::InitOptions options;
  options.appKey = adRevenueAppKey;
  sdks_.adRevenue.initialize(options);
}

void BrindleWrapperApp::AdRevenue_AddExtraUserId(const std::string& userId) {
  sdks_.adRevenue.addExtraUserId(userId);
}

void BrindleWrapperApp::AdRevenue_ChangeUserId(const std::string& userId) {
  sdks_.adRevenue.changeUserId(userId);
}

// The unique_ptr makes the caller the owner; the wrapper keeps no pointer to what it created.
std::unique_ptr<mediation::PlatformApi> BrindleWrapperApp::Ads_CreatePlatformApi() {
  return sdks_.mediation.createPlatformApi();
}

std::unique_ptr<mediation::AdUnit> BrindleWrapperApp::Ads_CreateAdUnit(const std::string& adUnitId,
                                                                       const std::string& adType) {
  return sdks_.mediation.createAdUnit(adUnitId, adType);
}

// Sets up the events object that the register methods below subscribe to, not the mediation SDK
// itself.
void BrindleWrapperApp::Ads_Setup() { events().setup(); }

std::string BrindleWrapperApp::Ads_GetAdapterConfigurationInfo() {
  return sdks_.mediation.adapterConfigurationInfo();
}

// Hands over the whole list, as the two loaders below do for their formats, whereas a request
// names just the first unit.
void BrindleWrapperApp::Ads_LoadBannerPluginsForAdUnits() {
  sdks_.mediation.loadBannerPluginsForAdUnits(bannerAdUnits);
}

void BrindleWrapperApp::Ads_LoadInterstitialPluginsForAdUnits() {
  sdks_.mediation.loadInterstitialPluginsForAdUnits(interstitialAdUnits);
}

void BrindleWrapperApp::Ads_LoadRewardedVideoPluginsForAdUnits() {
  sdks_.mediation.loadRewardedVideoPluginsForAdUnits(rewardedVideoAdUnits);
}

// The unit, position and size come from the build settings, while Ads_ShowBanner takes its unit
// from the caller. To act on this banner, the caller must pass the same id, the first one in
// bannerAdUnits.
void BrindleWrapperApp::Ads_RequestBanner() {
  sdks_.mediation.requestBanner(bannerAdUnits[0], bannerPosition, bannerSize);
}

void BrindleWrapperApp::Ads_ShowBanner(const std::string& adUnitId, bool shouldShow) {
  sdks_.mediation.showBanner(adUnitId, shouldShow);
}

// Takes no id and asks for the first interstitial unit; the ready check and the show call take an
// id, which has to be that unit's to concern this request.
void BrindleWrapperApp::Ads_RequestInterstitialAd() {
  sdks_.mediation.requestInterstitialAd(interstitialAdUnits[0], "", "");
}

void BrindleWrapperApp::Ads_ShowInterstitialAd(const std::string& adUnitId) {
  sdks_.mediation.showInterstitialAd(adUnitId);
}

bool BrindleWrapperApp::Ads_IsInterstitialReady(const std::string& adUnitId) {
  return sdks_.mediation.isInterstitialReady(adUnitId);
}

void BrindleWrapperApp::Ads_RequestRewardedVideo() {
  // No location is ever sent: the SDK's "unknown" value for both coordinates.
  sdks_.mediation.requestRewardedVideo(rewardedVideoAdUnits[0], std::nullopt, std::nullopt,
                                       std::nullopt, mediation::Sdk::kUnknownLocation,
                                       mediation::Sdk::kUnknownLocation, std::nullopt);
}

// The second argument, an optional, is left unset, so the SDK is given just the unit id.
void BrindleWrapperApp::Ads_ShowRewardedVideo(const std::string& adUnitId) {
  sdks_.mediation.showRewardedVideo(adUnitId, std::nullopt);
}

// Sorts impressions by ad format for the caller: the event brings just a unit id and its data, and
// the classifier has the three lists, in the order banner, interstitial, rewarded, to find the
// format from.
void BrindleWrapperApp::Ads_RegisterOnImpressionTrackedEvent(ImpressionFormatAction action) {
  // A classifier of its own per registration, holding a copy of the (fixed) unit lists.
  ImpressionClassifier classifier({bannerAdUnits, interstitialAdUnits, rewardedVideoAdUnits},
                                  std::move(action));
  // The classifier moves into the lambda, so it lives with the subscription. The lambda is not
  // mutable, so the classifier's call operator has to be const.
  events().OnImpressionTrackedEvent.subscribe(
      [classifier = std::move(classifier)](const std::string& adUnitId,
                                           const mediation::ImpressionData& data) {
        classifier(adUnitId, data);
      });
}

// From here down each method moves the caller's action unchanged into the event of the same name.
// The action type sets what the handler gets, so a failure event takes a UnitErrorAction where a
// plain one takes a UnitAction.
void BrindleWrapperApp::Ads_RegisterOnAdLoadedEvent(UnitHeightAction action) {
  events().OnAdLoadedEvent.subscribe(std::move(action));
}
void BrindleWrapperApp::Ads_RegisterOnAdFailedEvent(UnitErrorAction action) {
  events().OnAdFailedEvent.subscribe(std::move(action));
}
void BrindleWrapperApp::Ads_RegisterOnAdClickedEvent(UnitAction action) {
  events().OnAdClickedEvent.subscribe(std::move(action));
}
void BrindleWrapperApp::Ads_RegisterOnInterstitialLoadedEvent(UnitAction action) {
  events().OnInterstitialLoadedEvent.subscribe(std::move(action));
}
void BrindleWrapperApp::Ads_RegisterOnInterstitialFailedEvent(UnitErrorAction action) {
  events().OnInterstitialFailedEvent.subscribe(std::move(action));
}
// For interstitials the event for the end of an ad is called dismissed; the rewarded video
// counterpart is the closed event at the end of this file.
void BrindleWrapperApp::Ads_RegisterOnInterstitialDismissedEvent(UnitAction action) {
  events().OnInterstitialDismissedEvent.subscribe(std::move(action));
}
void BrindleWrapperApp::Ads_RegisterOnInterstitialExpiredEvent(UnitAction action) {
  events().OnInterstitialExpiredEvent.subscribe(std::move(action));
}
void BrindleWrapperApp::Ads_RegisterOnInterstitialShownEvent(UnitAction action) {
  events().OnInterstitialShownEvent.subscribe(std::move(action));
}
void BrindleWrapperApp::Ads_RegisterOnInterstitialClickedEvent(UnitAction action) {
  events().OnInterstitialClickedEvent.subscribe(std::move(action));
}
void BrindleWrapperApp::Ads_RegisterOnRewardedVideoLoadedEvent(UnitAction action) {
  events().OnRewardedVideoLoadedEvent.subscribe(std::move(action));
}
void BrindleWrapperApp::Ads_RegisterOnRewardedVideoFailedEvent(UnitErrorAction action) {
  events().OnRewardedVideoFailedEvent.subscribe(std::move(action));
}
void BrindleWrapperApp::Ads_RegisterOnRewardedVideoExpiredEvent(UnitAction action) {
  events().OnRewardedVideoExpiredEvent.subscribe(std::move(action));
}
void BrindleWrapperApp::Ads_RegisterOnRewardedVideoShownEvent(UnitAction action) {
  events().OnRewardedVideoShownEvent.subscribe(std::move(action));
}
void BrindleWrapperApp::Ads_RegisterOnRewardedVideoClickedEvent(UnitAction action) {
  events().OnRewardedVideoClickedEvent.subscribe(std::move(action));
}
// Separate from OnRewardedVideoFailedEvent: a handler registered for one is not subscribed to the
// other, so a caller that wants to hear of both kinds of failure registers twice.
void BrindleWrapperApp::Ads_RegisterOnRewardedVideoFailedToPlayEvent(UnitErrorAction action) {
  events().OnRewardedVideoFailedToPlayEvent.subscribe(std::move(action));
}
// Has an action type of its own, and is the one to use for granting a reward: the closed event
// below passes a plain UnitAction and says nothing about a reward.
void BrindleWrapperApp::Ads_RegisterOnRewardedVideoReceivedRewardEvent(RewardAction action) {
  events().OnRewardedVideoReceivedRewardEvent.subscribe(std::move(action));
}
void BrindleWrapperApp::Ads_RegisterOnRewardedVideoClosedEvent(UnitAction action) {
  events().OnRewardedVideoClosedEvent.subscribe(std::move(action));
}

}  // namespace game
