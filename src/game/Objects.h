#pragma once
// Helpers the scene components share over the engine's references: a field that names no
// object (unset in the scene, or destroyed) is left alone.
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Refs.h"
#include "engine/core/World.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace game {

inline void setActive(engine::Object* o, bool on) {
  if (o) o->setActive(on);
}
inline void setActive(const engine::ObjectRef& r, bool on) { setActive(r.get(), on); }

// Whether the object is set active itself (its parents aside).
inline bool shown(const engine::ObjectRef& r) {
  engine::Object* o = r.get();
  return o && o->activeSelf();
}

inline void setText(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (engine::Text* t = label.get()) t->text = text;
}

// The canvas the world is laid out on (the default portrait canvas in a world without one).
inline engine::Canvas canvasOf(engine::World& w) {
  const auto* c = w.service<engine::Canvas>();
  return c ? *c : engine::Canvas{};
}

}  // namespace game
