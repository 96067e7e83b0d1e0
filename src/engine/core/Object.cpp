/*
 * Keeps the object tree and each object's effective active state, which combines its own flag, its
 * parent's state and pending destruction. A parent owns its children, while the World holds the
 * roots, so a move hands ownership from one to the other. Components are built in pool slots,
 * attached and then activated if the object is active. Removal and destruction go through the
 * world's queue.
 */
#include "engine/core/Object.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/Expects.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace engine {

bool WorldRect::contains(float px, float py) const {
  // Undo the rotation about the pivot, then test the box.
  float lx = px, ly = py;
  if (rotation != 0) {
    // The angle is negated to turn the point back: with a rotation of 90 about (0, 0), the point
    // (0, 10) becomes (10, 0).
    const float r = -rotation * 3.14159265f / 180.0f;
    const float dx = px - pivotX, dy = py - pivotY;
    lx = pivotX + dx * std::cos(r) - dy * std::sin(r);
    ly = pivotY + dx * std::sin(r) + dy * std::cos(r);
  }
  // The far edges are excluded, so two boxes side by side do not both contain a point on their
  // shared edge.
  return lx >= x && lx < x + w && ly >= y && ly < y + h;
}

Object::Object(World& world, ObjectId id, std::string name)
    : world_(&world), id_(id), name_(std::move(name)) {}

Object::~Object() = default;

std::string Object::path() const {
  std::string p = name_;
  for (const Object* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

// A separate list of borrowed pointers: the caller can move children while walking it, but the
// objects stay owned by the tree.
std::vector<Object*> Object::children() const {
  std::vector<Object*> out;
  out.reserve(children_.size());
  for (const auto& c : children_) out.push_back(c.get());
  return out;
}

Object* Object::findChild(std::string_view name) const {
  // Direct children only, inactive ones included; of two with the same name the earlier wins.
  for (const auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

std::size_t Object::siblingIndex() const {
  if (!parent_) return 0;
  for (std::size_t i = 0; i < parent_->children_.size(); ++i)
    if (parent_->children_[i].get() == this) return i;
  return 0;
}

bool Object::isDescendantOf(const Object* other) const {
  for (const Object* o = parent_; o; o = o->parent_)
    if (o == other) return true;
  return false;
}

void Object::setActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  // A root has no parent to hold it back, so it counts as having an active one.
  refreshActive(parent_ ? parent_->activeInTree_ : true);
}

void Object::refreshActive(bool parentActiveInTree) {
  const bool now = parentActiveInTree && active_ && !pendingDestroy_;
  // The children depend on this object only through activeInTree_, so when it is unchanged the
  // subtree below needs no visit.
  if (now == activeInTree_) return;
  // Set before any hook runs, so a hook that changes the state again is compared with the new
  // value.
  activeInTree_ = now;
  world_->markOrderDirty();
  // While the world loads, the flags are updated but no hooks run from here.
  if (!world_->loading()) {
    if (now) {
      world_->activateComponents(*this);
    } else {
      for (auto& c : components_) {
        Component& comp = *c;
        world_->stopSequences(comp.id_);
        if (comp.liveNow_) {
          // Cleared before the hook, so a nested deactivation does not call Disabled() a second
          // time.
          comp.liveNow_ = false;
          world_->runGuarded(comp, "Disabled", [&] { comp.Disabled(); });
        }
      }
    }
  }
  // A hook may have changed this object's own state; follow what is true now.
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive(activeInTree_);
}

void Object::setName(std::string name) {
  name_ = std::move(name);
  world_->noteTreeChange();
}

void Object::setParent(Object* newParent) {
  expects(!newParent || newParent->world_ == world_,
          "the new parent belongs to another world: an object moves only inside its own world; make a new one there");
  // Moving an object under itself or its own descendant would make a cycle of owners cut off from
  // the roots. Choosing the current parent again changes nothing, not even the place among
  // siblings.
  if (newParent == parent_ || newParent == this || (newParent && newParent->isDescendantOf(this)))
    return;
  world_->markOrderDirty();
  world_->noteTreeChange();
  std::unique_ptr<Object> self;
  if (parent_) {
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [&](auto& p) { return p.get() == this; });
    // Ownership is moved out before the entry is erased; erasing it first would destroy this
    // object.
    self = std::move(*it);
    sib.erase(it);
  } else {
    self = world_->takeRoot(this);
  }
  parent_ = newParent;
  if (newParent) newParent->children_.push_back(std::move(self));
  else world_->adoptRoot(std::move(self));
  refreshActive(newParent ? newParent->activeInTree_ : true);
}

Component* Object::add(const TypeInfo& type) {
  // In a slot of its type's pool, so the update pass finds a type's components side by side.
  const TypeInfo& root = type.root();
  void* slot = root.pool->allocate();
  ComponentPtr c;
  // Until reset() succeeds no ComponentPtr owns the slot, so a throwing constructor needs the slot
  // released by hand.
  try {
    c.reset(root.construct(slot));
  } catch (...) {
    root.pool->release(slot);
    throw;
  }
  c->type_ = &type;  // first: the deleter finds the pool through it
  // init runs before the component is attached, so its object and id are not set yet.
  if (type.init) type.init(*c);
  Component* raw = c.get();
  attachComponent(std::move(c), type);
  // Activation comes last, when the component has its id and is in the object's list; it is
  // skipped while the world loads.
  if (activeInTree_ && !world_->loading()) world_->activateComponents(*this);
  return raw;
}

Component* Object::add(std::type_index cppType) {
  const TypeInfo* type = world_->registry().find(cppType);
  if (!type) throw std::logic_error(std::string("component type not registered: ") + cppType.name());
  return add(*type);
}

void Object::attachComponent(ComponentPtr c, const TypeInfo& type) {
  c->object_ = this;
  c->updates_ = type.root().updates;
  // The id is assigned first, so registerComponent() receives a component that already has it.
  c->id_ = world_->nextId();
  world_->registerComponent(c.get());
  components_.push_back(std::move(c));
  world_->markOrderDirty();
}

Component* Object::get(const TypeInfo& type) const {
  // Goes in the order of adding and passes over components already marked destroyed, which may
  // still be in the list.
  for (const auto& c : components_)
    if (!c->destroyed_ && type.describes(*c)) return c.get();
  return nullptr;
}

void Object::removeComponent(Component* c) { world_->queueDestroy(c); }

void Object::destroy() { world_->queueDestroy(this); }

}  // namespace engine
