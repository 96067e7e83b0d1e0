/*
 * Checks object, Animator and controller in turn, and swaps the controller only when all three are
 * there.
 */
#include "interview/CharacterAnimation.h"

#include "engine/anim/Animator.h"
#include "engine/core/World.h"

namespace game {

void setCharacterAnimation(engine::Object* o, const engine::ControllerRef& controller, bool restart,
                           const std::string& what) {
  // A null object ends the call without a log line, since the log is reached through the object's
  // world.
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

}  // namespace game
