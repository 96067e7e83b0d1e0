// Start-up and pause logic of the analytics component, against the simulated social SDK.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/social/AnalyticsRules.h"
#include "platform/social/SimulatedSocial.h"

namespace game {
namespace {

using sim::InitOutcome;
using sim::SimulatedSocial;

// Drives AnalyticsRules through start-up, pause and resume and reads the result from the simulated
// SDK's counters. start() initialises the SDK, and an activation is counted when that succeeds;
// after that, each resume adds one and a pause adds none. The outcome has to be set before
// start(), because start() is what initialises. A resume that comes before initialisation has
// finished is dropped, not saved for later.
TEST(AnalyticsRules, StartInitialisesAndAsksFrameRateOnlyOnIos) {
  for (bool ios : {false, true}) {
    SimulatedSocial social;
    AnalyticsRules rules(social);
    std::vector<int> frameRates;
    rules.start(ios, [&](int fps) { frameRates.push_back(fps); });
    EXPECT_EQ(frameRates, ios ? std::vector<int>{60} : std::vector<int>{});
    EXPECT_EQ(social.initCalls(), 1);
    EXPECT_FALSE(social.lastInitHadHideCallback());
    EXPECT_FALSE(social.lastInitHadAuthResponse());
    EXPECT_EQ(social.activations(), 1) << "a successful initialisation reports an activation";
  }
}

TEST(AnalyticsRules, ActivationsFollowInitialisationAndResumes) {
  struct Row {
    const char* what;
    InitOutcome outcome;
    int afterStart, afterPause, afterResume;
  };
  const std::vector<Row> rows = {
      {"ok", InitOutcome::Ok, 1, 1, 2},
      {"failed", InitOutcome::Fail, 0, 0, 0},
      {"pending", InitOutcome::Pending, 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SimulatedSocial social;
    social.setNextInitOutcome(row.outcome);
    AnalyticsRules rules(social);
    // The frame-rate callback may be null here because it is called only when the first argument
    // is true.
    rules.start(false, nullptr);
    EXPECT_EQ(social.activations(), row.afterStart);
    rules.onApplicationPause(true);
    EXPECT_EQ(social.activations(), row.afterPause) << "pausing never reports";
    rules.onApplicationPause(false);
    EXPECT_EQ(social.activations(), row.afterResume);
  }
}

TEST(AnalyticsRules, LateInitialisationReportsOnceThenEveryResume) {
  SimulatedSocial social;
  social.setNextInitOutcome(InitOutcome::Pending);
  auto rules = std::make_unique<AnalyticsRules>(social);
  rules->start(false, nullptr);
  rules->onApplicationPause(false);  // before initialisation has completed
  EXPECT_EQ(social.activations(), 0);
  rules.reset();  // the component went with its scene; the SDK's callback still comes
  social.completePendingInit(true);
  EXPECT_EQ(social.activations(), 1);

  AnalyticsRules again(social);
  // This object never had start() called, yet its resumes count, so what matters is that the SDK
  // is initialised, not which object did it: 1 from the late completion plus 2 resumes gives 3.
  again.onApplicationPause(false);
  again.onApplicationPause(false);
  EXPECT_EQ(social.activations(), 3);
}

}  // namespace
}  // namespace game
