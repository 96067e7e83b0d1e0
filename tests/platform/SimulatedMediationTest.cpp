// The simulated mediation SDK: timing in game time, the order of its events, fill control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/SimulatedMediation.h"

namespace game::sim {
namespace {

// SimWorld registers each id for one format only, and using it with another format is an error
// that the tests below rely on.
const std::string kBanner = "banner-unit";
const std::string kInter = "inter-unit";
const std::string kRewarded = "rewarded-unit";

// Records every event as one line, and the impressions by format.
struct Listener {
  std::vector<std::string> lines;

  // The handlers capture this object's address, so a Listener must stay where it was built for as
  // long as events can be raised.
  explicit Listener(mediation::EventManager& e) {
    // Makes a handler for events that carry only a unit id. The name is kept as a bare pointer,
    // which is fine for string literals because they live as long as the program.
    auto unit = [this](const char* name) {
      return [this, name](std::string id) { lines.push_back(std::string(name) + " " + id); };
    };
    // The error text is dropped, so the expected lines do not depend on its wording.
    auto error = [this](const char* name) {
      return [this, name](std::string id, std::string) {
        lines.push_back(std::string(name) + " " + id);
      };
    };
    e.OnAdLoadedEvent.subscribe([this](std::string id, float h) {
      // The height is cut to a whole number, so a 50 high banner logs "AdLoaded banner-unit 50"
      // without decimals.
      lines.push_back("AdLoaded " + id + " " + std::to_string(static_cast<int>(h)));
    });
    e.OnAdFailedEvent.subscribe(error("AdFailed"));
    e.OnAdClickedEvent.subscribe(unit("AdClicked"));
    e.OnInterstitialLoadedEvent.subscribe(unit("InterstitialLoaded"));
    e.OnInterstitialFailedEvent.subscribe(error("InterstitialFailed"));
    e.OnInterstitialDismissedEvent.subscribe(unit("InterstitialDismissed"));
    e.OnInterstitialExpiredEvent.subscribe(unit("InterstitialExpired"));
    e.OnInterstitialShownEvent.subscribe(unit("InterstitialShown"));
    e.OnInterstitialClickedEvent.subscribe(unit("InterstitialClicked"));
    e.OnRewardedVideoLoadedEvent.subscribe(unit("RewardedVideoLoaded"));
    e.OnRewardedVideoFailedEvent.subscribe(error("RewardedVideoFailed"));
    e.OnRewardedVideoExpiredEvent.subscribe(unit("RewardedVideoExpired"));
    e.OnRewardedVideoShownEvent.subscribe(unit("RewardedVideoShown"));
    e.OnRewardedVideoClickedEvent.subscribe(unit("RewardedVideoClicked"));
    e.OnRewardedVideoFailedToPlayEvent.subscribe(error("RewardedVideoFailedToPlay"));
    e.OnRewardedVideoReceivedRewardEvent.subscribe(
        [this](std::string id, std::string label, float n) {
          lines.push_back("RewardedVideoReceivedReward " + id + " " + label + " " +
                          std::to_string(static_cast<int>(n)));
        });
    e.OnRewardedVideoClosedEvent.subscribe(unit("RewardedVideoClosed"));
    e.OnImpressionTrackedEvent.subscribe([this](std::string id, mediation::ImpressionData d) {
      // The line shows only the format, which is enough to check the order of events. The whole
      // record is kept apart for the tests that look into it.
      lines.push_back("Impression " + id + " " + d.adUnitFormat);
      impressions.push_back(d);
    });
  }
  // Hands over the log and leaves it empty, so each check sees only what happened since the last
  // take().
  std::vector<std::string> take() { return std::exchange(lines, {}); }
  std::vector<mediation::ImpressionData> impressions;
};

// A simulator with a listener and one registered unit per format. The members are declared in the
// order they depend on each other: sim is built from random, and events subscribes to sim's event
// manager.
struct SimWorld {
  // The fixed seed makes every world draw the same values.
  explicit SimWorld(MediationSimSettings settings = {})
      : random(42), sim(random, settings), events(sim.eventManager()) {
    // Has to come before anything that raises an event, because events raised earlier are dropped.
    sim.eventManager().setup();
    sim.loadBannerPluginsForAdUnits({kBanner});
    sim.loadInterstitialPluginsForAdUnits({kInter});
    sim.loadRewardedVideoPluginsForAdUnits({kRewarded});
  }
  // Passes the same fixed arguments as the wrapper's own rewarded request, which WrapperTest
  // checks.
  void requestRewarded() {
    sim.requestRewardedVideo(kRewarded, std::nullopt, std::nullopt, std::nullopt, 99999.0, 99999.0,
                             std::nullopt);
  }
  // Runs 60 frames a second from the sim's current time for `seconds`.
  void run(double seconds) {
    // Adding a half rounds to the nearest frame. 1.4 s is 84 frames and 1/60 s is one, even when
    // the product falls just short of the whole number.
    const int frames = static_cast<int>(seconds * 60.0 + 0.5);
    for (int i = 0; i < frames; ++i) {
      ++frame;
      // Time is worked out from the total frame count instead of being added up, so no error
      // builds up: run(1.4) and then run(0.1) end at 90 / 60 = 1.5 s.
      sim.tick(frame / 60.0);
    }
  }
  engine::Random random;
  SimulatedMediation sim;
  Listener events;
  // Carries on from one run() to the next. Calling sim.tick() directly does not move it.
  long frame = 0;
};

using Lines = std::vector<std::string>;

TEST(SimulatedMediation, InterstitialLoadsAfterItsDelayAndPlaysInOrder) {
  SimWorld w;  // interstitial: 1.5 s to load, 5 s on screen
  w.sim.requestInterstitialAd(kInter, "", "");
  w.run(1.4);
  EXPECT_FALSE(w.sim.isInterstitialReady(kInter));
  EXPECT_TRUE(w.events.take().empty());
  // Frame 90 lands on 1.5 s, and the ad must be ready in the frame that reaches its due time, not
  // in the one after.
  w.run(0.1);
  EXPECT_TRUE(w.sim.isInterstitialReady(kInter));
  EXPECT_EQ(w.events.take(), Lines{"InterstitialLoaded inter-unit"});

  w.sim.showInterstitialAd(kInter);
  EXPECT_EQ(w.sim.currentOverlay(), Overlay::Interstitial);
  EXPECT_DOUBLE_EQ(w.sim.overlayRemaining(), 5.0);
  EXPECT_FALSE(w.sim.isInterstitialReady(kInter)) << "a shown ad is used up";
  w.run(1.0);
  // A click is only reported: it neither pauses nor ends the ad, so 4 of the 5 seconds are left.
  w.sim.clickOverlay();
  EXPECT_NEAR(w.sim.overlayRemaining(), 4.0, 1e-9);
  // Together with the second above this makes the full 5 s, so the ad closes by itself in the last
  // of these frames.
  w.run(4.0);
  EXPECT_EQ(w.sim.currentOverlay(), Overlay::None);
  EXPECT_EQ(w.events.take(),
            (Lines{"InterstitialShown inter-unit", "Impression inter-unit Interstitial",
                   "InterstitialClicked inter-unit", "InterstitialDismissed inter-unit"}));
}

TEST(SimulatedMediation, RewardedVideoEndsAsTheOutcomeSays) {
  struct Row {
    RewardedOutcome outcome;
    // Presses the close button after one second instead of letting the video play for 15.
    bool closedEarly;
    Lines ending;
  };
  const std::vector<Row> rows = {
      {RewardedOutcome::Earn,
       false,
       {"RewardedVideoReceivedReward rewarded-unit reward 1", "RewardedVideoClosed rewarded-unit"}},
      {RewardedOutcome::Decline, false, {"RewardedVideoClosed rewarded-unit"}},
      // The close button earns nothing, whatever the outcome setting.
      {RewardedOutcome::Earn, true, {"RewardedVideoClosed rewarded-unit"}},
  };
  for (const Row& row : rows) {
    SimWorld w;
    w.sim.setRewardedOutcome(row.outcome);
    w.requestRewarded();
    // Long enough for the video to load. The assertion after it stops the test early if that
    // changes, before the show can fail in a less obvious way.
    w.run(2.0);
    ASSERT_TRUE(w.sim.isRewardedReady(kRewarded));
    w.sim.showRewardedVideo(kRewarded, std::nullopt);
    if (row.closedEarly) {
      w.run(1.0);
      w.sim.closeOverlay();
    } else {
      w.run(15.0);
    }
    // Every row begins with the same three events and differs only in how it ends.
    Lines want = {"RewardedVideoLoaded rewarded-unit", "RewardedVideoShown rewarded-unit",
                  "Impression rewarded-unit Rewarded"};
    want.insert(want.end(), row.ending.begin(), row.ending.end());
    EXPECT_EQ(w.events.take(), want);
    EXPECT_EQ(w.sim.currentOverlay(), Overlay::None);
  }
}

// Headless: a full-screen ad asked for in one frame ends in the next one.
TEST(SimulatedMediation, ZeroShowTimeEndsInTheNextFrame) {
  SimWorld w(MediationSimSettings::headless());
  w.sim.setInterstitialReady(true);
  // Throws away the loaded event that setInterstitialReady raised.
  w.events.take();
  w.sim.showInterstitialAd(kInter);
  // No frame has been run yet, so this ticks at time 0 again. With no time passed since the show,
  // even an ad of zero length has to stay up.
  w.sim.tick(w.frame / 60.0);  // the rest of the same frame
  EXPECT_EQ(w.sim.currentOverlay(), Overlay::Interstitial);
  w.run(1.0 / 60.0);
  EXPECT_EQ(w.sim.currentOverlay(), Overlay::None);
  EXPECT_EQ(w.events.take().back(), "InterstitialDismissed inter-unit");
}

TEST(SimulatedMediation, RewardedFillControlRunsTheReadyCallbacks) {
  SimWorld w;
  int readyCallbacks = 0;
  // A second subscriber next to the Listener, standing for a game's own callback.
  w.sim.eventManager().OnRewardedVideoLoadedEvent.subscribe([&](std::string) { ++readyCallbacks; });

  w.sim.setRewardedReady(false);
  w.requestRewarded();
  // Far more than the two seconds in which a request is filled elsewhere, so the wait comes from
  // the fill control and not from the loading delay.
  w.run(10.0);
  EXPECT_FALSE(w.sim.isRewardedReady(kRewarded)) << "unready: requests wait";
  EXPECT_EQ(readyCallbacks, 0);

  w.sim.setRewardedReady(true);
  // The request that was held back is filled inside the call, without a tick.
  EXPECT_TRUE(w.sim.isRewardedReady(kRewarded));
  EXPECT_EQ(readyCallbacks, 1) << "becoming ready runs the callbacks at once";
  w.sim.setRewardedReady(true);
  EXPECT_EQ(readyCallbacks, 1) << "already ready: nothing new";

  // Ready from now on: after a show, the next request is ready at the next frame.
  w.sim.showRewardedVideo(kRewarded, std::nullopt);
  // Lets the video play to its end, which uses it up and clears the screen for the next request.
  w.run(15.0);
  w.requestRewarded();
  w.run(1.0 / 60.0);
  EXPECT_TRUE(w.sim.isRewardedReady(kRewarded));
  EXPECT_EQ(readyCallbacks, 2);

  w.events.take();
  // Withdrawing an ad that was ready counts as its expiry, and the listener is told.
  w.sim.setRewardedReady(false);
  EXPECT_FALSE(w.sim.isRewardedReady(kRewarded));
  EXPECT_EQ(w.events.take(), Lines{"RewardedVideoExpired rewarded-unit"});
  // With nothing ready, the show reports a failure to play and puts nothing on screen.
  w.sim.showRewardedVideo(kRewarded, std::nullopt);
  EXPECT_EQ(w.events.take(), Lines{"RewardedVideoFailedToPlay rewarded-unit"});
  EXPECT_EQ(w.sim.currentOverlay(), Overlay::None);
}

TEST(SimulatedMediation, InterstitialFillControl) {
  SimWorld w;
  w.sim.setInterstitialReady(true);
  EXPECT_TRUE(w.sim.isInterstitialReady(kInter)) << "ready without a request";
  w.sim.setInterstitialReady(false);
  EXPECT_FALSE(w.sim.isInterstitialReady(kInter));
  // This request stays unfilled and raises no event of its own.
  w.sim.requestInterstitialAd(kInter, "", "");
  w.run(5.0);
  EXPECT_FALSE(w.sim.isInterstitialReady(kInter));
  w.sim.showInterstitialAd(kInter);
  EXPECT_EQ(w.sim.currentOverlay(), Overlay::None);
  // One line for each step: making it ready, withdrawing it, and the show that found no ad. The
  // request and the five seconds after it add nothing.
  EXPECT_EQ(w.events.take(),
            (Lines{"InterstitialLoaded inter-unit", "InterstitialExpired inter-unit",
                   "InterstitialFailed inter-unit"}));
}

TEST(SimulatedMediation, BannerLoadsThenCountsOneImpressionPerLoad) {
  SimWorld w;
  w.sim.showBanner(kBanner, true);  // shown before it has loaded: appears when it does
  w.sim.requestBanner(kBanner, mediation::AdPosition::BottomCenter, {320, 50});
  EXPECT_TRUE(w.sim.visibleBanners().empty());
  w.run(0.5);
  ASSERT_EQ(w.sim.visibleBanners().size(), 1u);
  EXPECT_EQ(w.sim.visibleBanners()[0].size, (mediation::BannerSize{320, 50}));
  // Hiding and showing the same loaded banner must not count again, which is why only one
  // impression is expected below.
  w.sim.showBanner(kBanner, false);
  EXPECT_TRUE(w.sim.visibleBanners().empty());
  w.sim.showBanner(kBanner, true);
  w.sim.clickBanner(kBanner);
  EXPECT_EQ(w.events.take(), (Lines{"AdLoaded banner-unit 50", "Impression banner-unit Banner",
                                    "AdClicked banner-unit"}));
}

TEST(SimulatedMediation, UnknownUnitsAndSecondShowsFail) {
  SimWorld w;
  w.sim.requestBanner("nope", mediation::AdPosition::BottomCenter, {320, 50});
  w.sim.requestInterstitialAd(kRewarded, "", "");  // a rewarded unit is no interstitial
  w.requestRewarded();
  // Filled at once, so its loaded event comes before that of the rewarded video, although the
  // video was requested first.
  w.sim.setInterstitialReady(true);
  w.run(2.0);
  w.sim.showRewardedVideo(kRewarded, std::nullopt);
  // This ad is ready, so the refusal can only come from the screen being taken. The video stays
  // up.
  w.sim.showInterstitialAd(kInter);  // another ad is on screen
  EXPECT_EQ(w.sim.currentOverlay(), Overlay::Rewarded);
  EXPECT_EQ(
      w.events.take(),
      (Lines{"AdFailed nope", "InterstitialFailed rewarded-unit", "InterstitialLoaded inter-unit",
             "RewardedVideoLoaded rewarded-unit", "RewardedVideoShown rewarded-unit",
             "Impression rewarded-unit Rewarded", "InterstitialFailed inter-unit"}));
}

TEST(SimulatedMediation, NothingIsDeliveredBeforeSetUp) {
  engine::Random random;
  SimulatedMediation sim(random);
  Listener events(sim.eventManager());
  // Raised before setup(), so it is counted as dropped and reaches no listener.
  sim.reportImpression("u", {});
  sim.loadInterstitialPluginsForAdUnits({kInter});
  sim.setInterstitialReady(true);
  EXPECT_TRUE(events.take().empty());
  // The impression and the loaded event from setInterstitialReady. Registering the units raises
  // none.
  EXPECT_EQ(sim.droppedEvents(), 2);
  sim.eventManager().setup();
  sim.reportImpression("u", {});
  // Dropped events are not kept for later: after setup() only the new impression arrives.
  EXPECT_EQ(events.take(), Lines{"Impression u "});
}

// A handler that calls back in is served after the events already under way, never in the
// middle of them: the video made ready inside the reward handler is announced after the close.
TEST(SimulatedMediation, HandlersMayCallBackIn) {
  SimWorld w;
  // Runs while the video is still closing, which is the moment a new fill could cut in.
  w.sim.eventManager().OnRewardedVideoReceivedRewardEvent.subscribe(
      [&](std::string, std::string, float) { w.sim.setRewardedReady(true); });
  w.requestRewarded();
  w.run(2.0);
  w.sim.showRewardedVideo(kRewarded, std::nullopt);
  // Finishes the video now, with its reward, instead of running its whole length.
  w.sim.completeOverlay();
  EXPECT_EQ(w.events.take(),
            (Lines{"RewardedVideoLoaded rewarded-unit", "RewardedVideoShown rewarded-unit",
                   "Impression rewarded-unit Rewarded",
                   "RewardedVideoReceivedReward rewarded-unit reward 1",
                   "RewardedVideoClosed rewarded-unit", "RewardedVideoLoaded rewarded-unit"}));
  EXPECT_TRUE(w.sim.isRewardedReady(kRewarded));
}

TEST(SimulatedMediation, ImpressionsArePlausibleAndRepeatable) {
  // Builds a new world on each call, so the seed starts over and two runs can be compared.
  auto run = [] {
    SimWorld w;
    w.sim.setInterstitialReady(true);
    for (int i = 0; i < 20; ++i) {
      w.sim.showInterstitialAd(kInter);
      w.sim.completeOverlay();
      // Showing used the ad up. With fill switched on, a new request is ready one frame later, so
      // each of the 20 rounds gives exactly one impression.
      w.sim.requestInterstitialAd(kInter, "", "");
      w.run(1.0 / 60.0);
    }
    return w.events.impressions;
  };
  const auto impressions = run();
  ASSERT_EQ(impressions.size(), 20u);
  for (const mediation::ImpressionData& d : impressions) {
    EXPECT_EQ(d.adUnitId, kInter);
    EXPECT_EQ(d.currency, "USD");
    ASSERT_TRUE(d.publisherRevenue);
    EXPECT_GT(*d.publisherRevenue, 0.0);
    EXPECT_LT(*d.publisherRevenue, 0.1);
    EXPECT_EQ(d.country.size(), 2u);
    EXPECT_FALSE(d.networkName.empty());
    EXPECT_FALSE(d.precision.empty());
    // The JSON text has to describe the same impression as the fields do.
    EXPECT_NE(d.jsonRepresentation.find(d.impressionId), std::string::npos);
  }
  EXPECT_EQ(run(), impressions) << "the same seed gives the same impressions";

  // They come from the source handed in, drawn in the written order: the id's first eight hex
  // digits are its first eight draws, with any compiler.
  SimWorld w;
  // A copy taken before anything is drawn, so it repeats the simulator's draws without using up
  // any of them. Making an ad ready must not draw either, or the two would fall out of step.
  engine::Random draws = w.random;
  w.sim.setInterstitialReady(true);
  w.sim.showInterstitialAd(kInter);
  ASSERT_EQ(w.events.impressions.size(), 1u);
  std::string head;
  // Each draw from 0 to 15 picks one hex digit: 3 gives "3" and 10 gives "a".
  for (int i = 0; i < 8; ++i) head += "0123456789abcdef"[draws.below(16)];
  EXPECT_EQ(w.events.impressions[0].impressionId.substr(0, 9), head + "-");
}

TEST(SimulatedMediation, TimeGoingBackwardsKeepsPendingDelays) {
  SimWorld w;
  w.run(10.0);
  w.sim.requestInterstitialAd(kInter, "", "");  // due 1.5 s from now
  // The ad was due at 11.5 s on the old clock. When time drops to 0 the remaining 1.5 s are kept,
  // so it is due at 1.5 s and not 11.5 s into the new game.
  w.sim.tick(0.0);                              // a restarted game
  w.sim.tick(1.4);
  EXPECT_FALSE(w.sim.isInterstitialReady(kInter));
  w.sim.tick(1.5);
  EXPECT_TRUE(w.sim.isInterstitialReady(kInter));
}

TEST(SimulatedMediation, HandedOutObjectsOutliveTheSimulator) {
  std::unique_ptr<mediation::PlatformApi> platform;
  std::unique_ptr<mediation::AdUnit> unit;
  {
    // The world lives only in this block, while the two objects made from it are held outside and
    // survive it.
    SimWorld w;
    platform = w.sim.createPlatformApi();
    unit = w.sim.createAdUnit(kInter, mediation::kAdTypeInterstitial);
    platform->initializeSdk(kInter);
    EXPECT_TRUE(w.sim.isSdkInitialized());
    w.sim.setInterstitialReady(true);
    EXPECT_TRUE(unit->isReady());
  }
  // With the simulator gone, both must answer no instead of reaching into it, although both would
  // have said yes a moment ago.
  EXPECT_FALSE(platform->isSdkInitialized());
  EXPECT_FALSE(unit->isReady());
}

}  // namespace
}  // namespace game::sim
