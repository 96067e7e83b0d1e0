// The services' ads through the wrapper and the simulated mediation SDK: callbacks once and in a
// later frame, rewards only when earned, impressions recorded once each and classified.
#include <regex>
#include <stdexcept>

#include "BridgeWiringFixture.h"
#include "engine/data/SceneLibrary.h"
#include "platform/BuildSettings.h"
#include "platform/sim/ImpressionJson.h"
#include "services/AdOverlay.h"
#include "services/DeviceInfo.h"
#include "services/WrapperAdNetwork.h"

namespace game::testing {
namespace {

namespace bs = build_settings;
// Held as strings so they can be joined into the expected lines. Taking them from the build
// settings keeps the tests in step when a unit id changes.
const std::string kBanner(bs::kBannerAdUnit), kInterstitial(bs::kInterstitialAdUnit), kRewarded(bs::kRewardedVideoAdUnit);

using Ads = BridgeWiring;

// Follows one interstitial over two frames: the first shows it and the second closes it. A request
// made in between is refused for good, without a callback, so callers cannot count on being called
// for each request.
TEST_F(Ads, PlayedInterstitialClosesOnceInALaterFrame) {
  start();
  frames(1);
  int closed = 0;
  // Asked in a frame's input step, as a tap asks.
  w().queueInput([&] { app().ShowInterstitial([&] { ++closed; }); });
  frames(1);
  EXPECT_EQ(closed, 0) << "never in the frame that asked";
  EXPECT_TRUE(app().ads().busy());
  int second = 0;
  w().queueInput([&] { app().ShowInterstitial([&] { ++second; }); });  // a double tap while it is on screen
  frames(1);
  EXPECT_EQ(closed, 1) << "the frame after";
  frames(10);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(second, 0) << "the refused request never calls back";
  EXPECT_FALSE(app().ads().busy());
  // Compares the complete filtered list, so this fixes the order too: shown, then the impression,
  // then closed, with no trace of the second request.
  EXPECT_EQ(only({"ad ", "impression-format"}),
            (std::vector<std::string>{"ad interstitial shown", "impression-format " + kInterstitial + " Interstitial",
                                      "ad interstitial closed"}));
  EXPECT_TRUE(app().ads().interstitialReady()) << "the next one was requested after the close";
}

TEST_F(Ads, InterstitialWithoutAdCallsBackAtOnce) {
  start();
  app().ads().setInterstitialReady(false);
  int closed = 0;
  app().ShowInterstitial([&] { ++closed; });
  // No frame has run yet, so the callback came from within ShowInterstitial. The frames after it
  // make sure that it does not come a second time.
  EXPECT_EQ(closed, 1);
  frames(3);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(count("ad interstitial"), 0);
}

// Each answer is added to a list, and comparing the whole list checks both its value and that it
// came exactly once. A video that is not ready still answers, with false, even though the outcome
// is set to earned.
TEST_F(Ads, RewardedVideoPaysOnlyWhenEarned) {
  struct Case {
    const char* what;
    bool ready, earn;
    std::vector<bool> results;
    // Null when no video plays, as there is then no outcome line to look for.
    const char* line;
  };
  const Case cases[] = {
      {"earned", true, true, {true}, "ad rewarded earned"},
      {"declined", true, false, {false}, "ad rewarded declined"},
      {"not ready", false, true, {false}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts from a new world and new services, so the readiness and outcome set for one
    // row do not reach the next.
    rt.resetWorld();
    lines.clear();
    start();
    app().ads().setRewardedReady(c.ready);
    app().ads().setRewardedOutcome(c.earn);
    frames(1);
    std::vector<bool> results;
    app().ShowRewardedVideo([&](bool earned) { results.push_back(earned); }, nullptr);
    frames(5);
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(count("ad rewarded shown"), c.ready ? 1 : 0);
    if (c.line) {
      EXPECT_EQ(count(c.line), 1);
    }
    EXPECT_EQ(count("impression-format " + kRewarded + " RewardedVideo"), c.ready ? 1 : 0);
  }
}

TEST_F(Ads, ReadyAfterUnreadyRunsTheReadyCallbacks) {
  start();
  int calls = 0;
  app().RegisterRewardedLoadedCallback(this, [&] { ++calls; });
  // A video is ready already, yet the callback has not run by the check below: registering is not
  // enough, only the change from unready to ready calls it.
  EXPECT_TRUE(app().IsRewardedVideoReady());
  app().ads().setRewardedReady(false);
  EXPECT_FALSE(app().IsRewardedVideoReady());
  frames(3);
  EXPECT_EQ(calls, 0);
  app().ads().setRewardedReady(true);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(app().IsRewardedVideoReady());

  // A played video is replaced by the next one, which is ready a frame later.
  app().ShowRewardedVideo([](bool) {}, nullptr);
  // Showing the video uses it up at once. The next one becoming ready is again a change, which
  // brings the calls from 1 to 2.
  EXPECT_FALSE(app().IsRewardedVideoReady());
  frames(2);
  EXPECT_TRUE(app().IsRewardedVideoReady());
  EXPECT_EQ(calls, 2);
}

TEST_F(Ads, EachImpressionIsRecordedOnceAndClassified) {
  start();
  registerBridgeObjects(w());  // the services' own fallback after the boot's: nothing doubles
  frames(1);
  lines.clear();
  mediation().reportImpression(kInterstitial, sim::impressionDataFromJson(R"({"currency":"USD"})"));
  // The record is empty and the id belongs to none of the units, so the format is Unknown. The two
  // below are just as empty but are classified, so the format comes from the unit id and not from
  // the data.
  mediation().reportImpression("0123456789abcdef0123456789abcdef", sim::impressionDataFromJson("{}"));
  mediation().reportImpression(kBanner, sim::impressionDataFromJson("{}"));
  mediation().reportImpression(kRewarded, sim::impressionDataFromJson("{}"));
  EXPECT_EQ(count("impression adUnitId="), 4);
  EXPECT_EQ(only({"impression-format"}),
            (std::vector<std::string>{"impression-format " + kInterstitial + " Interstitial",
                                      "impression-format 0123456789abcdef0123456789abcdef Unknown",
                                      "impression-format " + kBanner + " Banner",
                                      "impression-format " + kRewarded + " RewardedVideo"}));
}

TEST_F(Ads, ImpressionLineCarriesTheRecordFields) {
  start();
  const DeviceInfo& device = *SingletonPersistent<DeviceInfo>::Instance(w());
  ASSERT_FALSE(device.AdvertisingID.empty());
  mediation().reportImpression(kRewarded, sim::impressionDataFromJson(R"({
      "adUnitName": "Rewarded Video", "adUnitFormat": "Rewarded", "currency": "EUR",
      "publisherRevenue": 0.0125, "networkName": "Sim Video", "networkPlacementId": "P-77",
      "adGroupPriority": 3, "country": "GB", "precision": "Exact"})"));
  // Nearly every field is left out here, to fix what a gap becomes: empty text, revenue 0 and
  // priority -1. Both records also show the country turned to lower case, as in GB to gb.
  mediation().reportImpression(kBanner, sim::impressionDataFromJson(R"({"country": "US"})"));
  const auto records = only({"impression adUnitId="});
  ASSERT_EQ(records.size(), 2u);
  const std::string tail = "advertisingId=\"" + device.AdvertisingID + "\" advertisingIdType=\"\" userId=\"" + device.UserID +
                           "\" mediation=\"sirads\" platform=\"android\" bundleId=\"com.sayitright.game\"";
  // The timestamp changes from run to run, so it is checked by itself and then replaced by T,
  // which lets the rest of the line be compared word for word.
  const std::regex stamp(R"( timestamp=(\d+) )");
  std::smatch m;
  for (const std::string& r : records) {
    ASSERT_TRUE(std::regex_search(r, m, stamp)) << r;
    // No frame runs between the reports and this check, so the world's clock must still give the
    // same value.
    EXPECT_EQ(m[1], std::to_string(w().timeStampMs())) << "the engine's clock, never the wall clock";
  }
  EXPECT_EQ(std::regex_replace(records[0], stamp, " timestamp=T "),
            "impression adUnitId=\"" + kRewarded +
                "\" adUnitName=\"Rewarded Video\" adUnit=\"Rewarded\" currency=\"EUR\" revenue=0.0125 adNetwork=\"Sim Video\" "
                "placement=\"P-77\" adgroupPriority=3 country=\"gb\" precision=\"Exact\" impressions=1 date=\"\" timestamp=T " +
                tail);
  EXPECT_EQ(std::regex_replace(records[1], stamp, " timestamp=T "),
            "impression adUnitId=\"" + kBanner +
                "\" adUnitName=\"\" adUnit=\"\" currency=\"\" revenue=0 adNetwork=\"\" placement=\"\" adgroupPriority=-1 "
                "country=\"us\" precision=\"\" impressions=1 date=\"\" timestamp=T " +
                tail);
}

// An id's parts come from the seed's draws in the order they are written, with any compiler: the
// first part is the first draw, the last part the sixth.
TEST_F(Ads, DeviceIdsTakeTheSeedsDrawsInOrder) {
  // This is a copy, taken before start(). Drawing from it repeats the values that the services
  // will get, without moving the real generator on.
  engine::Random draws = rt.random;  // what the services are about to draw
  start();
  const DeviceInfo& device = *SingletonPersistent<DeviceInfo>::Instance(w());
  std::vector<unsigned> parts;
  // The draws are made one by one in a loop because C++ does not fix the order in which function
  // arguments are evaluated. The bounds must keep this order, since each draw depends on those
  // before it.
  for (int bound : {0x7fffffff, 0xffff, 0xfff, 0x3fff, 0xffff, 0x7fffffff}) parts.push_back(static_cast<unsigned>(draws.range(0, bound)));
  char first[16], last[16];
  // The largest draw, 0x7fffffff, fills eight hex digits. With the dash and the closing zero that
  // is 10 bytes, which fits in 16. Smaller values are padded, so the lengths 9 and 8 used below
  // always hold.
  std::snprintf(first, sizeof first, "%08x-", parts[0]);
  std::snprintf(last, sizeof last, "%08x", parts[5]);
  EXPECT_EQ(device.AdvertisingID.substr(0, 9), first) << device.AdvertisingID;
  EXPECT_EQ(device.AdvertisingID.substr(device.AdvertisingID.size() - 8), last) << device.AdvertisingID;
}

TEST_F(Ads, BannerShowsOnceLoadedAndOnlyOnce) {
  start();
  app().ShowBanner();
  // The second request arrives while the first is still loading. The two together must lead to one
  // banner and one impression.
  app().ShowBanner();
  EXPECT_EQ(count("ad banner shown"), 0) << "not loaded yet";
  // At 60 frames a second, 40 frames are about 0.67 s, which leaves a margin over the loading
  // time.
  frames(40);  // loads after 0.5 s
  EXPECT_EQ(count("ad banner shown"), 1);
  EXPECT_EQ(count("impression-format " + kBanner + " Banner"), 1);
  EXPECT_EQ(mediation().visibleBanners().size(), 1u);
}

TEST_F(Ads, ControlsGivenBeforeTheWrapperApplyWhenItIsSet) {
  makeServices();
  // There is no wrapper to receive this yet, so the control has to be kept until one is set.
  app().controlAds([](AdNetwork& a) { a.setRewardedReady(false); });
  EXPECT_FALSE(app().wrapper()) << "a control alone makes no bridge objects";
  registerBridgeObjects(w());
  // Rewarded videos count as ready by default, so false here shows that the kept control was
  // applied.
  EXPECT_FALSE(app().IsRewardedVideoReady());
}

TEST_F(Ads, ReadinessSettingsOfTheWrongTypeAreReportedAndDefaulted) {
  // Only rewardedReady has the wrong type: a string where a bool belongs. It falls back to true
  // with a message naming the file, while the valid false beside it is kept.
  services.settings = {{"loaded", "now"}, {"rewardedReady", "no"}, {"interstitialReady", false}};
  services.sourceFile = "services.json";
  start();
  EXPECT_TRUE(ring.contains("services settings (services.json): \"rewardedReady\" has the wrong type: \"no\"; using true"));
  EXPECT_TRUE(app().IsRewardedVideoReady());
  EXPECT_FALSE(app().ads().interstitialReady());
}

TEST_F(Ads, ServicesWithoutAnInstalledBridgeSayWhyTheAdsAreOff) {
  w().setService<engine::PreferenceStore>(&store);
  w().setService<ServicesSettings>(&services);
  w().setService<LevelTable>(&levels);
  // The services are put together by hand with no bridge installer, in place of start().
  ensureServices(w(), nullptr);
  frames(1);
  EXPECT_TRUE(ring.contains("services: no platform bridge was installed; the ads stay off"));
  EXPECT_EQ(app().wrapper(), nullptr);
  // The two accessors differ when there is no bridge: wrapper() returns null, which can be tested,
  // while ads() throws. Code that may run without a bridge has to ask wrapper() first.
  EXPECT_THROW(app().ads(), std::logic_error);
}

TEST_F(Ads, AdsUsedBeforeAnyRegistrationRegisterThePlatformsOwn) {
  makeServices();
  // The first use of ads() creates the wrapper by itself. The boot's later registration must keep
  // that one, or pointers already held by callers would no longer match.
  EXPECT_TRUE(app().ads().rewardedReady());
  BrindleWrapperBase* first = app().wrapper();
  ASSERT_NE(first, nullptr);
  registerBridgeObjects(w());  // the boot, later
  EXPECT_EQ(app().wrapper(), first) << "never replaced";
}

// The desktop: overlays drawn from the simulator's state, their buttons routed back to it.
class DesktopAds : public BridgeWiring {
 protected:
  void SetUp() override {
    BridgeWiring::SetUp();
    // Has to be set before start(), which hands these settings to the services. From then on an ad
    // waits for its overlay's button instead of closing in the next frame.
    services.interactiveAds = true;
    start();
    frames(1);
  }
  // Searches the world anew each time and gives null once the overlay is gone, so tests use it to
  // check for both.
  AdOverlay* overlay() { return w().findObjectOfType<AdOverlay>(); }
};

TEST_F(DesktopAds, InterstitialOverlayClosesWithItsButtonOnce) {
  int closed = 0;
  app().ShowInterstitial([&] { ++closed; });
  ASSERT_NE(overlay(), nullptr) << "drawn in the frame the ad starts";
  EXPECT_EQ(overlay()->object().name(), "AdOverlay");
  // 60 frames are about 1 s. The interstitial of the simulated, non-interactive kind would have
  // closed long before.
  frames(60);
  EXPECT_EQ(closed, 0) << "it plays until closed or over";
  // The pointer is kept so that both clicks reach the same overlay. No frame runs between them, so
  // the object still exists for the second, and the callback must still come only once.
  AdOverlay* shown = overlay();
  shown->Close();
  shown->Close();  // a second click before the overlay is gone
  frames(2);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(overlay(), nullptr);
  EXPECT_EQ(count("ad interstitial closed"), 1);
}

TEST_F(DesktopAds, RewardedOverlayWatchEarnsCloseDeclines) {
  for (bool watch : {true, false}) {
    SCOPED_TRACE(watch ? "watch" : "close");
    std::vector<bool> results;
    app().ShowRewardedVideo([&](bool earned) { results.push_back(earned); }, nullptr);
    ASSERT_NE(overlay(), nullptr);
    if (watch) overlay()->Watch();
    else overlay()->Close();
    frames(2);
    // Equal only if there was a single answer with the right value: {true} for Watch and {false}
    // for Close.
    EXPECT_EQ(results, std::vector<bool>{watch});
    EXPECT_EQ(overlay(), nullptr);
  }
}

TEST_F(DesktopAds, BannerViewFollowsTheVisibleBanner) {
  app().ShowBanner();
  // Asking for the banner is not enough to draw it. The view appears only after the banner has
  // loaded, about 0.5 s later, which the 40 frames cover.
  EXPECT_EQ(w().find("AdBanner"), nullptr);
  frames(40);
  EXPECT_NE(w().find("AdBanner"), nullptr);
}

}  // namespace
}  // namespace game::testing
