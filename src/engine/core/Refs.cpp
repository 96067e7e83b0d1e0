/*
 * Turns stored ids back into pointers, asking the World anew each time and giving null once the
 * target is marked for destruction.
 */
#include "engine/core/Refs.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

ObjectRef::ObjectRef(Object* o) : world_(o ? &o->world() : nullptr), id_(o ? o->id() : kNoId) {}

Object* ObjectRef::get() const {
  if (!world_ || id_ == kNoId) return nullptr;
  Object* o = world_->object(id_);
  return o && !o->pendingDestroy() ? o : nullptr;
}

// A reference whose target is gone therefore equals nullptr.
bool ObjectRef::operator==(const Object* o) const { return get() == o; }

Component* resolveComponent(World* world, ComponentId id) {
  if (!world || id == kNoId) return nullptr;
  Component* c = world->component(id);
  return c && !c->isDestroyed() ? c : nullptr;
}

}  // namespace engine
