/*
 * Turns a tap into checks up the object tree, then selection, then the button's bindings, whose
 * type and method names are looked up at the time of the click.
 */
#include "engine/ui/Button.h"

#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

void Button::click() {
  // Copy: a binding may load a scene or change this button.
  const auto bindings = onClick;
  World& w = world();
  for (const auto& b : bindings) {
    Object* target = b.target ? b.target.get() : &object();
    // A null target or a missing component is logged and skips this binding alone; later ones
    // still run.
    if (!target) {
      w.log().error("button " + object().path() + ": binding target is gone");
      continue;
    }
    const TypeInfo* t = w.registry().find(b.type);
    Component* c = t ? target->get(*t) : nullptr;
    if (!c) {
      w.log().error("button " + object().path() + ": no " + b.type + " on " + target->path());
      continue;
    }
    const OpInfo* op = c->type()->op(b.method);
    w.call(*c, *op, b.arg);
  }
}

bool groupsAllowTaps(const Object& o) {
  for (const Object* p = &o; p; p = p->parent())
    if (auto* g = p->get<CanvasGroup>(); g && g->live() && !g->interactable) return false;
  return true;
}

bool buttonTakesTaps(const Object& o) {
  const Button* b = o.get<Button>();
  return b && b->live() && b->interactable && groupsAllowTaps(o);
}

TapResult tap(Object& o) {
  if (!o.activeInTree()) return TapResult::Inactive;
  Button* b = o.get<Button>();
  // An object without a button skips this check, still becomes selected and returns Done.
  if (b && !buttonTakesTaps(o)) return TapResult::NotInteractable;
  // Selecting before the click lets the bindings see the new selection.
  o.world().setSelected(&o);
  if (b) b->click();
  return TapResult::Done;
}

}  // namespace engine
