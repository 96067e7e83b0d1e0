/*
 * Passes the app's start, pauses and resumes to AnalyticsRules, which is built afresh over the
 * run's social SDK for each call, so the rules object itself carries nothing from one call to the
 * next. Created() subscribes to the services' lifecycle and Destroyed() hands back the id it kept.
 */
#include "platform/Analytics.h"

#include "engine/core/World.h"
#include "engine/device/AppServices.h"
#include "platform/PlatformSdks.h"
#include "platform/social/AnalyticsRules.h"
#include "platform/social/SimulatedSocial.h"
#include "services/GameApplication.h"
#include "services/Singleton.h"

namespace game {

void Analytics::Created() {
  auto* app = world().service<engine::AppServices>();
  const bool ios = app && app->platform == engine::RuntimePlatform::IPhone;
  AnalyticsRules(PlatformSdks::Instance(world()).social()).start(ios, [app](int fps) {
    if (app) app->setTargetFrameRate(fps);
  });
  if (auto* services = SingletonPersistent<GameApplication>::Instance(world())) {
    // The listener holds a Ref and tests it, so a pause that arrives after this component has gone
    // is ignored.
    engine::Ref<Analytics> self(this);
    pauseListener_ = services->lifecycle().subscribe([self](bool paused) {
      if (Analytics* a = self.get()) a->OnApplicationPause(paused);
    });
  } else {
    world().log().error("Analytics: no publisher services here; pauses and resumes go unreported");
  }
}

void Analytics::OnApplicationPause(bool paused) {
  AnalyticsRules(PlatformSdks::Instance(world()).social()).onApplicationPause(paused);
}

void Analytics::Destroyed() {
  if (auto* services = SingletonPersistent<GameApplication>::Instance(world())) services->lifecycle().unsubscribe(pauseListener_);
}

}  // namespace game
