#include "platform/social/AnalyticsRules.h"

namespace game {

void AnalyticsRules::start(bool runsOnIos, const std::function<void(int)>& setTargetFrameRate) {
  if (runsOnIos && setTargetFrameRate) setTargetFrameRate(kIosFrameRate);
  // The completion may come after the component is gone: it captures the SDK, not this.
  social::Sdk* sdk = &sdk_;
  sdk_.initialise([sdk] { SocialInitCallback(*sdk); }, nullptr, std::nullopt);
}

void AnalyticsRules::SocialInitCallback(social::Sdk& sdk) {
  // A failed initialisation is left alone: nothing is logged or retried.
  if (sdk.isInitialised()) sdk.reportActivation();
}

void AnalyticsRules::onApplicationPause(bool paused) {
  if (!paused && sdk_.isInitialised()) sdk_.reportActivation();
}

}  // namespace game
