/*
 * Runs the boot sequence as a coroutine spread over frames: splash shown, services loaded, splash
 * hidden, level opened, banner shown. Created does the bridge and logging setup, FirstFrame starts
 * the sequence, and Destroyed takes back the config callback.
 */
#include "flow/Boot.h"

#include "engine/core/World.h"
#include "flow/LevelDataController.h"
#include "services/GameApplication.h"
#include "services/Singleton.h"

namespace game {

void Boot::Created() {
  if (auto* app = SingletonPersistent<GameApplication>::Instance(world())) app->installBridge();
  else world().log().error("boot: no publisher services in this world to install the platform bridge into");
  Logger::EnableLog(world(), true);
}

void Boot::FirstFrame() { startSequence(Run()); }

engine::Sequence Boot::Run() {
  if (auto* s = splash.get()) s->PlayShowAnimation();
  engine::World& w = world();
  // The callback may be called after this component is gone, so it holds a Ref and checks it.
  engine::Ref<Boot> self(this);
  if (auto* app = SingletonPersistent<GameApplication>::Instance(w)) {
    // Registered before Load, so a config that arrives during the call isn't missed.
    handler_ = app->AddOnGameConfigLoaded([self](const std::string& json) {
      if (Boot* b = self.get()) b->OnGameConfigLoaded(json);
    });
    app->Load();
  }
  // Tests before waiting, so services that are already loaded cost no frame here.
  for (;;) {
    auto* app = SingletonPersistent<GameApplication>::Instance(w);
    if (app && app->HasLoaded()) break;
    co_await engine::nextFrame();
  }
  if (auto* s = splash.get()) s->PlayHideAnimation();
  // The splash's fade-out ends by switching its object off; the first level waits for that (up
  // to the services' splashWait), so the player sees the logo go rather than a flash.
  auto* services = SingletonPersistent<GameApplication>::Instance(w);
  const double waitUntil = w.time() + (services ? services->splashWait() : 0.0);
  // The small tolerance keeps rounding in the time from adding a frame when the limit is reached.
  while (splash.get() && splash->object().activeInTree() && w.time() + 1e-9 < waitUntil)
    co_await engine::nextFrame();
  LevelDataController::Instance(w).PlayLevel();
  if (auto* app = SingletonPersistent<GameApplication>::Instance(w)) app->ShowBanner();
}

void Boot::OnGameConfigLoaded(const std::string& json) {
  auto* app = SingletonPersistent<GameApplication>::Instance(world());
  // A config that comes once the services have loaded is ignored.
  if (!app || app->HasLoaded()) return;
  GameConfigBase config;
  std::string error;
  if (!GameConfigBase::parse(json, config, error)) world().log().error(error);
}

void Boot::Destroyed() {
  if (auto* app = SingletonPersistent<GameApplication>::Instance(world())) app->RemoveOnGameConfigLoaded(handler_);
}

}  // namespace game
