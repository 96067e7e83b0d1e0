#pragma once
// The start-up and pause logic of the game's Analytics component, free of the scene: the
// component calls start() when it is created and onApplicationPause() on pause and resume.
// It keeps no state; whether the social SDK is initialised is asked each time.
#include <functional>

#include "platform/social/SocialSdk.h"

namespace game {

class AnalyticsRules {
 public:
  static constexpr int kIosFrameRate = 60;

  explicit AnalyticsRules(social::Sdk& sdk) : sdk_(sdk) {}

  // On iOS only, asks for kIosFrameRate; then initialises the social SDK. The SDK must outlive
  // the initialisation; this object need not (the completion step holds only the SDK).
  void start(bool runsOnIos, const std::function<void(int fps)>& setTargetFrameRate);
  // paused false (a resume) reports an activation once the SDK is initialised.
  void onApplicationPause(bool paused);

 private:
  static void SocialInitCallback(social::Sdk& sdk);

  social::Sdk& sdk_;
};

}  // namespace game
