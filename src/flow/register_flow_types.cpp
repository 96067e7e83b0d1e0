/*
 * Registers the level controller, splash, boot and end components under string names, with the
 * fields and operations that can be reached by name. The strings are independent of the C++
 * identifiers, so renaming a member does not rename its entry.
 */
#include "engine/core/Registry.h"
#include "flow/Boot.h"
#include "flow/EndGame.h"
#include "flow/LevelDataController.h"
#include "flow/SplashScreen.h"

namespace game {

void register_flow_types(engine::Registry& reg) {
  // Has operations but no fields, as it keeps no level number of its own.
  reg.type<LevelDataController>("LevelDataController")
      .op("PlayLevel", &LevelDataController::PlayLevel)
      .op("OnFinishGame", &LevelDataController::OnFinishGame);
  // The running fades are left out: they are private and rebuilt by each sequence.
  reg.type<SplashScreen>("SplashScreen")
      .field("logo", &SplashScreen::logo)
      .field("background", &SplashScreen::background)
      .field("sublogo", &SplashScreen::sublogo)
      .field("isInMenuTransision", &SplashScreen::isInMenuTransision)
      .field("fadingTime", &SplashScreen::fadingTime)
      .field("sonicBrand", &SplashScreen::sonicBrand)
      .field("title", &SplashScreen::title)
      .op("PlayShowAnimation", &SplashScreen::PlayShowAnimation)
      .op("PlayHideAnimation", &SplashScreen::PlayHideAnimation);
  reg.type<Boot>("Boot").field("splash", &Boot::splash);
  reg.type<EndGame>("EndGame").field("crossPromoButton", &EndGame::crossPromoButton);
  // Only the rewarded-ads part of this type is reachable by name.
  reg.type<SplashStart>("SplashStart")
      .field("hasRewardedAds", &SplashStart::hasRewardedAds)
      .op("RegisterRewardedAds", &SplashStart::RegisterRewardedAds)
      .op("UnregisterRewardedAds", &SplashStart::UnregisterRewardedAds)
      .op("OnRewardedVideoLoaded", &SplashStart::OnRewardedVideoLoaded)
      .op("CheckRewardedAds", &SplashStart::CheckRewardedAds);
}

}  // namespace game
