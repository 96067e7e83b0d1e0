#include "interview/InterviewHome.h"

#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/device/AppServices.h"

namespace game {

void setCharacterAnimation(engine::Object* o, const engine::ControllerRef& controller, bool restart,
                           const std::string& what) {
  if (!o) return;
  engine::World& w = o->world();
  auto* animator = o->get<engine::Animator>();
  if (!animator) {
    w.log().error(what + ": " + o->path() + " has no Animator");
    return;
  }
  if (!controller) {
    w.log().error(what + ": no animation controller set in the scene");
    return;
  }
  if (restart) animator->setController(nullptr);
  animator->setController(controller.get());
}

namespace {
void setActive(const engine::ObjectRef& r, bool on) {
  if (engine::Object* o = r.get()) o->setActive(on);
}
}  // namespace

void HomeManager::Created() {
  if (auto* app = world().service<engine::AppServices>()) app->setTargetFrameRate(60);
}

void HomeManager::FirstFrame() {
  if (auto* app = world().service<engine::AppServices>()) app->setSleepNever();
  setCameraMoving(false);
  setActive(HomeUI, true);
  setActive(GameUI, false);
}

void HomeManager::OnGameplay() {
  setCameraMoving(true);
  setActive(HomeUI, false);
  setActive(GameUI, true);
  invoke("QWait", 1.0);
  invoke("QTalkingStop", 5.0);
}

void HomeManager::QWait() { setCharacterAnimation(Interviwer.get(), TalkAnim, false, "HomeManager.TalkAnim"); }

void HomeManager::QTalkingStop() {
  setCharacterAnimation(Interviwer.get(), SittingIdle, false, "HomeManager.SittingIdle");
}

void HomeManager::setCameraMoving(bool on) {
  engine::Object* c = cam.get();
  if (!c) return;
  if (auto* a = c->get<engine::Animator>()) a->setEnabled(on);
}

}  // namespace game
