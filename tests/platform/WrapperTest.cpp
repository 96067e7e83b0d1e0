// The wrapper's settings and what it hands to each SDK.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "WrapperFixture.h"
#include "platform/BuildSettings.h"

namespace game {
namespace {

using ::testing::Eq;
using ::testing::Return;

// Checks only the shape of the build's keys, never their values, so the keys can be replaced
// without touching the test.
TEST(WrapperSettings, HaveTheFormsTheSdksExpect) {
  testing::WrapperWorld w;
  const BrindleWrapperApp& app = w.wrapper;
  // regex_match has to match the whole string, so the length is checked along with the characters.
  EXPECT_TRUE(std::regex_match(app.attributionApiKey, std::regex("[A-Z0-9]{32}")))
      << app.attributionApiKey;
  EXPECT_TRUE(
      std::regex_match(app.adRevenueAppKey,
                       std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")))
      << app.adRevenueAppKey;
  for (const auto* list :
       {&app.bannerAdUnits, &app.interstitialAdUnits, &app.rewardedVideoAdUnits}) {
    // Fatal, because front() here and the [0] accesses below need a first element. One id per
    // format is also what the requests count on, as they use element zero.
    ASSERT_EQ(list->size(), 1u);
    EXPECT_TRUE(std::regex_match(list->front(), std::regex("[0-9a-f]{32}"))) << list->front();
  }
  // A set drops duplicates, so its size is 3 only if no two of the ids are equal. Two formats
  // sharing an id would leave 2.
  EXPECT_EQ((std::set<std::string>{app.bannerAdUnits[0], app.interstitialAdUnits[0],
                                   app.rewardedVideoAdUnits[0]})
                .size(),
            3u)
      << "the three ad unit ids must differ";
  EXPECT_EQ(app.bannerPosition, mediation::AdPosition::BottomCenter);
  EXPECT_EQ(app.bannerSize, (mediation::BannerSize{320, 50}));
  EXPECT_TRUE(
      std::regex_match(std::string(build_settings::kMediationName), std::regex("[a-z0-9]+")));
}

// Stands in for the mediation SDK where a test has to see the exact arguments of a call, which the
// simulator does not record.
class MockMediation : public mediation::Sdk {
 public:
  MOCK_METHOD(mediation::EventManager&, eventManager, (), (override));
  MOCK_METHOD(std::unique_ptr<mediation::PlatformApi>, createPlatformApi, (), (override));
  MOCK_METHOD(std::unique_ptr<mediation::AdUnit>, createAdUnit,
              (const std::string&, const std::string&), (override));
  MOCK_METHOD(std::string, adapterConfigurationInfo, (), (const, override));
  MOCK_METHOD(void, loadBannerPluginsForAdUnits, (const std::vector<std::string>&), (override));
  MOCK_METHOD(void, loadInterstitialPluginsForAdUnits, (const std::vector<std::string>&),
              (override));
  MOCK_METHOD(void, loadRewardedVideoPluginsForAdUnits, (const std::vector<std::string>&),
              (override));
  MOCK_METHOD(void, requestBanner,
              (const std::string&, mediation::AdPosition, mediation::BannerSize), (override));
  MOCK_METHOD(void, showBanner, (const std::string&, bool), (override));
  MOCK_METHOD(void, requestInterstitialAd,
              (const std::string&, const std::string&, const std::string&), (override));
  MOCK_METHOD(void, showInterstitialAd, (const std::string&), (override));
  MOCK_METHOD(bool, isInterstitialReady, (const std::string&), (const, override));
  MOCK_METHOD(void, requestRewardedVideo,
              (const std::string&, (const std::optional<std::vector<mediation::MediationSetting>>&),
               const std::optional<std::string>&, const std::optional<std::string>&, double, double,
               const std::optional<std::string>&),
              (override));
  MOCK_METHOD(void, showRewardedVideo, (const std::string&, const std::optional<std::string>&),
              (override));
};

// StrictMock fails the test on any call that was not announced. Building the wrapper must
// therefore not touch the mediation, and Ads_Setup is not called here as it is in WrapperWorld.
// The other SDKs stay simulated.
struct MockedWrapper {
  ::testing::StrictMock<MockMediation> mediation;
  sim::SimulatedAttribution attribution;
  sim::SimulatedAdRevenue adRevenue;
  testing::RecordingSink sink;
  testing::FixedDevice device;
  BrindleWrapperApp wrapper{{mediation, attribution, adRevenue}, sink, device};
};

TEST(WrapperRequests, UseElementZeroAndTheFixedArguments) {
  MockedWrapper m;
  const std::string banner(build_settings::kBannerAdUnit);
  const std::string interstitial(build_settings::kInterstitialAdUnit);
  const std::string rewarded(build_settings::kRewardedVideoAdUnit);
  // Typed as an optional string for the arguments of that type. The mediation settings are an
  // optional of another type, so they are matched with Eq(std::nullopt) instead.
  const std::optional<std::string> none;

  // All expectations are set before the first call, and each must be met exactly once. Their order
  // is free, since no sequence is asked for.
  EXPECT_CALL(m.mediation, requestBanner(banner, mediation::AdPosition::BottomCenter,
                                         mediation::BannerSize{320, 50}));
  EXPECT_CALL(m.mediation, requestInterstitialAd(interstitial, "", ""));
  // No mediation settings, keywords or customer id, and never a location.
  EXPECT_CALL(m.mediation,
              requestRewardedVideo(rewarded, Eq(std::nullopt), none, none, 99999.0, 99999.0, none));
  // The show and ready calls pass on whatever id the caller gives, so an id that is in no setting
  // is used to prove that nothing is swapped in.
  EXPECT_CALL(m.mediation, showRewardedVideo("any-unit", none));
  EXPECT_CALL(m.mediation, showInterstitialAd("any-unit"));
  EXPECT_CALL(m.mediation, showBanner("any-unit", false));
  // Returns true because a mock's default for bool is false, which would not show that the answer
  // is passed back.
  EXPECT_CALL(m.mediation, isInterstitialReady("any-unit")).WillOnce(Return(true));
  // The load calls hand over the whole list of a format, while the requests above take only its
  // first id.
  EXPECT_CALL(m.mediation, loadBannerPluginsForAdUnits(std::vector<std::string>{banner}));
  EXPECT_CALL(m.mediation,
              loadInterstitialPluginsForAdUnits(std::vector<std::string>{interstitial}));
  EXPECT_CALL(m.mediation, loadRewardedVideoPluginsForAdUnits(std::vector<std::string>{rewarded}));
  EXPECT_CALL(m.mediation, adapterConfigurationInfo()).WillOnce(Return("{\"adapters\":[]}"));

  m.wrapper.Ads_RequestBanner();
  m.wrapper.Ads_RequestInterstitialAd();
  m.wrapper.Ads_RequestRewardedVideo();
  m.wrapper.Ads_ShowRewardedVideo("any-unit");
  m.wrapper.Ads_ShowInterstitialAd("any-unit");
  m.wrapper.Ads_ShowBanner("any-unit", false);
  EXPECT_TRUE(m.wrapper.Ads_IsInterstitialReady("any-unit"));
  m.wrapper.Ads_LoadBannerPluginsForAdUnits();
  m.wrapper.Ads_LoadInterstitialPluginsForAdUnits();
  m.wrapper.Ads_LoadRewardedVideoPluginsForAdUnits();
  EXPECT_EQ(m.wrapper.Ads_GetAdapterConfigurationInfo(), "{\"adapters\":[]}");
}

TEST(WrapperRequests, AttributionAndRevenueGetTheBuildKeysAlone) {
  testing::WrapperWorld w;
  w.wrapper.Attribution_Connect();
  ASSERT_EQ(w.attribution.requests().size(), 1u);
  EXPECT_EQ(w.attribution.requests()[0].apiKey, build_settings::kAttributionApiKey);
  // No shared secret is passed: the key is all that attribution gets.
  EXPECT_EQ(w.attribution.requests()[0].sharedSecret, std::nullopt);
  // Instances are looked up by key, so finding one also shows which key was used to connect.
  auto instance = w.attribution.instance(std::string(build_settings::kAttributionApiKey));
  ASSERT_TRUE(instance);
  EXPECT_EQ(instance->connects, 1);
  // A plain connect must not also count as one made for a deep link.
  EXPECT_EQ(instance->deepLinkConnects, 0);

  w.wrapper.AdRevenue_Initialize();
  w.wrapper.AdRevenue_AddExtraUserId("extra-1");
  w.wrapper.AdRevenue_ChangeUserId("user-2");
  ASSERT_EQ(w.adRevenue.inits().size(), 1u);
  const adrevenue::InitOptions& init = w.adRevenue.inits()[0];
  // A default object to compare with, so the test does not repeat the default values and still
  // holds when they change.
  const adrevenue::InitOptions defaults;
  EXPECT_EQ(init.appKey, build_settings::kAdRevenueAppKey);
  // Changing the user id later is recorded as a separate call and does not reach back into the
  // options given at initialization.
  EXPECT_EQ(init.userId, std::nullopt);
  EXPECT_FALSE(init.testMode);
  EXPECT_EQ(init.collectAutomatically, defaults.collectAutomatically);
  EXPECT_EQ(init.flushIntervalSeconds, defaults.flushIntervalSeconds);
  EXPECT_EQ(w.adRevenue.extraUserIds(), std::vector<std::string>{"extra-1"});
  EXPECT_EQ(w.adRevenue.changedUserIds(), std::vector<std::string>{"user-2"});
}

TEST(WrapperRequests, PlatformAndAdUnitObjectsAreNewEachCall) {
  testing::WrapperWorld w;
  auto first = w.wrapper.Ads_CreatePlatformApi();
  auto second = w.wrapper.Ads_CreatePlatformApi();
  ASSERT_TRUE(first && second);
  // Both objects are still alive here, so equal addresses could only mean the same object. Had the
  // first been freed, the second might have reused its memory.
  EXPECT_NE(first.get(), second.get());

  const std::string rewarded(build_settings::kRewardedVideoAdUnit);
  auto unit = w.wrapper.Ads_CreateAdUnit(rewarded, mediation::kAdTypeRewardedVideo);
  EXPECT_EQ(unit->adUnitId(), rewarded);
  EXPECT_EQ(unit->adType(), "rewarded_video");
  // An ad type outside the known ones is refused with an exception instead of giving a unit that
  // can never load.
  EXPECT_THROW(w.wrapper.Ads_CreateAdUnit(rewarded, "native"), std::invalid_argument);
}

// The plain registrations hand each action to the event of the same name, unchanged.
TEST(WrapperRegistrations, ReachTheirOwnEvents) {
  testing::WrapperWorld w;
  // Collects one line for each call of a handler, in the order the events are raised.
  std::vector<std::string> heard;
  auto unit = [&](const char* name) {
    return [&heard, name](std::string id) { heard.push_back(std::string(name) + " " + id); };
  };
  // Keeps the error text, unlike the Listener of the simulator's tests, so a lost or swapped
  // argument shows up in the line.
  auto error = [&](const char* name) {
    return [&heard, name](std::string id, std::string why) {
      heard.push_back(std::string(name) + " " + id + " " + why);
    };
  };
  w.wrapper.Ads_RegisterOnAdLoadedEvent([&](std::string id, float height) {
    heard.push_back("AdLoaded " + id + " " + std::to_string(static_cast<int>(height)));
  });
  w.wrapper.Ads_RegisterOnAdFailedEvent(error("AdFailed"));
  w.wrapper.Ads_RegisterOnAdClickedEvent(unit("AdClicked"));
  w.wrapper.Ads_RegisterOnInterstitialLoadedEvent(unit("InterstitialLoaded"));
  w.wrapper.Ads_RegisterOnInterstitialFailedEvent(error("InterstitialFailed"));
  w.wrapper.Ads_RegisterOnInterstitialDismissedEvent(unit("InterstitialDismissed"));
  w.wrapper.Ads_RegisterOnInterstitialExpiredEvent(unit("InterstitialExpired"));
  w.wrapper.Ads_RegisterOnInterstitialShownEvent(unit("InterstitialShown"));
  w.wrapper.Ads_RegisterOnInterstitialClickedEvent(unit("InterstitialClicked"));
  w.wrapper.Ads_RegisterOnRewardedVideoLoadedEvent(unit("RewardedVideoLoaded"));
  w.wrapper.Ads_RegisterOnRewardedVideoFailedEvent(error("RewardedVideoFailed"));
  w.wrapper.Ads_RegisterOnRewardedVideoExpiredEvent(unit("RewardedVideoExpired"));
  w.wrapper.Ads_RegisterOnRewardedVideoShownEvent(unit("RewardedVideoShown"));
  w.wrapper.Ads_RegisterOnRewardedVideoClickedEvent(unit("RewardedVideoClicked"));
  w.wrapper.Ads_RegisterOnRewardedVideoFailedToPlayEvent(error("RewardedVideoFailedToPlay"));
  w.wrapper.Ads_RegisterOnRewardedVideoReceivedRewardEvent(
      [&](std::string id, std::string label, float amount) {
        heard.push_back("RewardedVideoReceivedReward " + id + " " + label + " " +
                        std::to_string(static_cast<int>(amount)));
      });
  w.wrapper.Ads_RegisterOnRewardedVideoClosedEvent(unit("RewardedVideoClosed"));

  // The events are raised directly, without requests or shows, so only the wiring between
  // registration and event is tested and the simulator's own behaviour plays no part.
  mediation::EventManager& e = w.mediation.eventManager();
  e.OnAdLoadedEvent.raise("u", 50.0f);
  // Each failure event gets its own text, e1 to e4, so the four of them cannot be mistaken for one
  // another.
  e.OnAdFailedEvent.raise("u", "e1");
  e.OnAdClickedEvent.raise("u");
  e.OnInterstitialLoadedEvent.raise("u");
  e.OnInterstitialFailedEvent.raise("u", "e2");
  e.OnInterstitialDismissedEvent.raise("u");
  e.OnInterstitialExpiredEvent.raise("u");
  e.OnInterstitialShownEvent.raise("u");
  e.OnInterstitialClickedEvent.raise("u");
  e.OnRewardedVideoLoadedEvent.raise("u");
  e.OnRewardedVideoFailedEvent.raise("u", "e3");
  e.OnRewardedVideoExpiredEvent.raise("u");
  e.OnRewardedVideoShownEvent.raise("u");
  e.OnRewardedVideoClickedEvent.raise("u");
  e.OnRewardedVideoFailedToPlayEvent.raise("u", "e4");
  // A label and an amount that differ from the simulator's usual "reward 1" show that the values
  // come from this call. 3.0 is logged as "3".
  e.OnRewardedVideoReceivedRewardEvent.raise("u", "coins", 3.0f);
  e.OnRewardedVideoClosedEvent.raise("u");

  // Comparing the whole list catches every kind of wrong wiring: a handler on the wrong event
  // shows the wrong name at that place, a registration that is lost leaves a line out, and one
  // that is made twice adds a line.
  EXPECT_EQ(heard,
            (std::vector<std::string>{
                "AdLoaded u 50", "AdFailed u e1", "AdClicked u", "InterstitialLoaded u",
                "InterstitialFailed u e2", "InterstitialDismissed u", "InterstitialExpired u",
                "InterstitialShown u", "InterstitialClicked u", "RewardedVideoLoaded u",
                "RewardedVideoFailed u e3", "RewardedVideoExpired u", "RewardedVideoShown u",
                "RewardedVideoClicked u", "RewardedVideoFailedToPlay u e4",
                "RewardedVideoReceivedReward u coins 3", "RewardedVideoClosed u"}));
}

}  // namespace
}  // namespace game
