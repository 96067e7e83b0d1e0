/*
 * Follows one press from down to up. The button found at the press is remembered, its pressed look
 * follows the finger, and a release over it queues the tap.
 */
#include "engine/ui/PointerInput.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"

namespace engine {

void PointerInput::show(bool pressed) {
  if (Object* o = pressed_.get())
    if (Button* b = o->get<Button>()) b->pressed = pressed;
}

void PointerInput::down(World& world, const Canvas& canvas, float x, float y) {
  // Clears the look of a button left over from an earlier press before pressed_ is replaced.
  show(false);
  holding_ = true;
  Object* hit = pick(world, canvas, x, y);
  pressed_ = hit && buttonTakesTaps(*hit) ? ObjectRef(hit) : ObjectRef();
  show(true);
}

void PointerInput::move(World& world, const Canvas& canvas, float x, float y) {
  if (!holding_ || !pressed_) return;
  show(pick(world, canvas, x, y) == pressed_.get());
}

bool PointerInput::up(World& world, const Canvas& canvas, float x, float y) {
  if (!holding_) return false;
  holding_ = false;
  Object* pressed = pressed_.get();
  // Must run before pressed_ is emptied, because show reaches the button through it.
  show(false);
  pressed_ = ObjectRef();
  if (!pressed || pick(world, canvas, x, y) != pressed) return false;
  // The queued call holds a reference, not a pointer, as the object may be gone when it runs.
  const ObjectRef target(pressed);
  world.queueInput([target, onTap = onTap_] {
    Object* o = target.get();
    if (o && onTap) onTap(*o);
    else if (o) tap(*o);
  });
  return true;
}

bool PointerInput::overTappable(World& world, const Canvas& canvas, float x, float y) {
  Object* hit = pick(world, canvas, x, y);
  return hit && buttonTakesTaps(*hit);
}

}  // namespace engine
