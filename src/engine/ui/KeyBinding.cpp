/*
 * Turns a key name into a tap, trying the bindings from last to first and passing over those whose
 * button can't take it.
 */
#include "engine/ui/KeyBinding.h"

#include <algorithm>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

namespace {
bool acceptsTaps(Object& o) {
  auto* b = o.get<Button>();
  if (!b || !b->live() || !b->interactable) return false;
  // One refusing group on the object or any parent is enough.
  for (Object* p = &o; p; p = p->parent())
    if (auto* g = p->get<CanvasGroup>(); g && g->live() && (!g->interactable || g->alpha <= 0)) return false;
  return true;
}
}  // namespace

bool pressKey(World& world, const std::string& key) {
  const auto bound = world.components(world.registry().typeOf<KeyBinding>(), true);
  for (auto it = bound.rbegin(); it != bound.rend(); ++it) {
    auto* kb = static_cast<KeyBinding*>(*it);
    if (std::find(kb->keys.begin(), kb->keys.end(), key) == kb->keys.end()) continue;
    Object& o = kb->object();
    if (!acceptsTaps(o)) continue;
    // The first accepting binding ends the search, even if its tap isn't Done.
    return tap(o) == TapResult::Done;
  }
  return false;
}

}  // namespace engine
