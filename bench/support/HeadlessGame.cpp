/*
 * Runs the game in process and plays it to win. The constructor composes and initialises the app,
 * start() opens the first scene, and each step() asks next() for an object to tap, queues the tap
 * and runs one frame. next() works from references that lookAround() gathers, and has them
 * gathered again once the level controller's reference is empty. A failed init stays in ok_ and
 * error_, and start() then returns false without touching the app.
 */
#include "HeadlessGame.h"

#include "app/GameAppHooks.h"
#include "engine/ui/Button.h"
#include "game/Keys.h"
#include "game/Store.h"
#include "level/LevelController.h"
#include "services/GameApplication.h"

namespace bench {

app::AppOptions headlessOptions(const RunFiles& files, const std::string& scene) {
  app::AppOptions o;
  o.headless = true;
  o.dataDir = SIR_DEFAULT_DATA_DIR;
  o.prefs = files.prefs();
  o.servicesFile = files.services();
  o.scene = scene;
  return o;
}

HeadlessGame::HeadlessGame(const RunFiles& files, const std::string& scene, int level)
    : app_(headlessOptions(files, scene)) {
  // As app::runMain: the services join every world before init; headless has no clipboard.
  game::installServices(app_);
  ok_ = app_.init(error_);
  if (ok_ && level > 0) {
    auto* services = w().findObjectOfType<game::GameApplication>();
    if (!services || !services->sequence().moveTo(level)) {
      ok_ = false;
      error_ = "the services' level sequence has no level " + std::to_string(level);
    }
  }
}

bool HeadlessGame::start() {
  if (ok_) ok_ = app_.start(error_);
  return ok_;
}

void HeadlessGame::setLanguage(int n) { app_.store().setInt(game::keys::CurrentLanguage, n); }

// rfind from position 0 tests the prefix only: "Level12" matches, "MyLevel" does not.
bool HeadlessGame::inLevel() { return app_.world().sceneName().rfind("Level", 0) == 0; }

void HeadlessGame::step() {
  if (engine::Object* o = next()) w().queueInput([o] { engine::tap(*o); });
  w().frame();
}

bool HeadlessGame::playOut(const std::string& scene, int frames) {
  for (int n = 0; n < frames; ++n) {
    if (w().sceneName() != scene) return true;
    step();
  }
  // The last allowed step may have changed the scene, so it is checked once more.
  return w().sceneName() != scene;
}

bool HeadlessGame::playTo(const std::string& scene, int frames) {
  for (int n = 0; n < frames; ++n) {
    if (w().sceneName() == scene) return true;
    step();
  }
  return w().sceneName() == scene;
}

void HeadlessGame::lookAround() {
  // Cleared first: without a controller the level reference stays empty, and the next step in a
  // level looks again.
  screen_ = {};
  auto* c = w().findObjectOfType<game::LevelController>();
  if (!c) return;
  screen_.level = engine::Ref<game::LevelController>(c);
  screen_.play = engine::ObjectRef(w().find("Canvas/HomeUI/Play"));
  screen_.claim = engine::ObjectRef(w().find("LvCandLvF/LevelComplete/Card/AllBTNDisable/Claim"));
  screen_.next = engine::ObjectRef(w().find("LvCandLvF/LevelComplete/Card/NextBtn/Next"));
}

namespace {
engine::Object* ifActive(const engine::ObjectRef& r) {
  engine::Object* o = r.get();
  return o && o->activeInTree() ? o : nullptr;
}
}  // namespace

engine::Object* HeadlessGame::next() {
  if (!screen_.level) {
    if (!inLevel()) return nullptr;
    lookAround();
  }
  game::LevelController* c = screen_.level.get();
  if (!c) return nullptr;
  // The order matters: an active Play, Claim or Next is tapped before any answer, and Claim goes
  // before Next.
  if (auto* o = ifActive(screen_.play)) return o;
  if (auto* o = ifActive(screen_.claim)) return o;
  if (auto* o = ifActive(screen_.next)) return o;
  if (c->AnsOnce || !c->b1 || !c->b1->live() || !c->b2 || !c->b2->live()) return nullptr;
  const int q = game::Prefs(w()).getInt(game::keys::QuestionsLevel(c->N));
  // The question index comes from the store, so it is checked against AnsAt before use; out of
  // range means no tap.
  if (q < 0 || q >= static_cast<int>(c->AnsAt.size())) return nullptr;
  // An entry of 1 picks b1, any other value b2.
  return c->AnsAt[static_cast<std::size_t>(q)] == 1 ? &c->b1->object() : &c->b2->object();
}

}  // namespace bench
