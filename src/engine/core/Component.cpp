/*
 * Holds the parts of a component that need its object, world or type pool. Timed calls and
 * sequences are passed on to the world, while setEnabled() itself reports changes of liveness
 * through guarded hooks.
 */
#include "engine/core/Component.h"

#include "engine/core/Expects.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace engine {

World& Component::world() const {
  expects(object_ != nullptr,
          "the component is on no object yet: add it with Object::add<T>() (or let a scene make it) before using it");
  return object_->world();
}

void ComponentDelete::operator()(Component* c) const noexcept {
  // The pool and the slot address are both read from the component, so they are fetched before its
  // destructor runs.
  ComponentPool& pool = *c->type_->root().pool;
  // The slot holds the whole object, whose Component part need not come first (a type with
  // another base before it).
  void* slot = dynamic_cast<void*>(c);
  c->~Component();
  pool.release(slot);
}

void Component::Update() {}

std::string Component::typeName() const { return type_ ? type_->name : "?"; }

bool Component::live() const {
  return enabled_ && created_ && !destroyed_ && object_ && object_->activeInTree();
}

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  World& w = world();
  w.markOrderDirty();
  // No hook runs during loading, before Created() or after destruction; only the flag changes.
  if (w.loading() || !created_ || destroyed_) return;
  const bool nowLive = live();
  if (nowLive && !liveNow_) {
    // Set before the hook, so a nested setEnabled() inside it compares with the new state.
    liveNow_ = true;
    w.runGuarded(*this, "Enabled", [this] { Enabled(); });
  } else if (!nowLive && liveNow_) {
    liveNow_ = false;
    w.runGuarded(*this, "Disabled", [this] { Disabled(); });
  }
}

void Component::invoke(std::string_view method, double seconds) { world().invoke(*this, method, seconds); }

void Component::startSequence(Sequence seq) { world().startSequence(*this, std::move(seq)); }

void Component::stopAllSequences() { world().stopSequences(id_); }

}  // namespace engine
