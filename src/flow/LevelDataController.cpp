#include "flow/LevelDataController.h"

#include "engine/core/World.h"
#include "services/GameApplication.h"
#include "services/Singleton.h"

namespace game {

LevelDataController& LevelDataController::Instance(engine::World& w) {
  if (auto* c = w.findObjectOfType<LevelDataController>()) return *c;
  engine::Object* o = w.createObject("LevelDataController");
  o->keepAcrossLoads = true;
  return *o->add<LevelDataController>();
}

int LevelDataController::GetLevelID(engine::World& w) {
  auto* app = SingletonPersistent<GameApplication>::Instance(w);
  return app ? app->GetLevelIndex() : 0;
}

void LevelDataController::PlayLevel() {
  auto* app = SingletonPersistent<GameApplication>::Instance(world());
  if (!app || !app->HasUnplayedLevel()) {
    world().loadScene("EndGame");
    return;
  }
  std::string name = app->GetLevelName();
  world().log().gameError("Player the scenes: " + name + " Level index: " + std::to_string(app->GetLevelIndex()));
  if (!app->HasScene(name)) {
    world().log().gameError("The game end");
    name = "EndGame";
  }
  // A level scene in the build that cannot be loaded (a damaged or missing file) is met like a
  // missing one: the end scene. The stored position stays on that level, so a repaired data
  // folder opens it again; skipping ahead would move the position past levels for good (all of
  // them, when the shared template is what is broken).
  engine::World& w = world();
  std::function<void(const std::string&)> onFailure;
  if (name != "EndGame")
    onFailure = [&w](const std::string&) {
      w.log().gameError("The game end");  // the line a missing scene gives
      w.loadScene("EndGame");
    };
  w.loadScene(name, std::move(onFailure));
}

void LevelDataController::OnFinishGame() {
  world().log().gameError("The game end");
  world().loadScene("EndGame");
}

}  // namespace game
