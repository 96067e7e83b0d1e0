#pragma once
// References held across frames: an id resolved through the World each time it is used, so a
// destroyed target reads as null instead of dangling.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ids.h"

namespace engine {

class Object;
class Component;
class World;

class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(Object* o);  // NOLINT: implicit on purpose, refs are assigned from pointers
  Object* get() const;
  Object* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ObjectRef& o) const { return id_ == o.id_; }
  bool operator==(const Object* o) const;
  ObjectId id() const { return id_; }

 private:
  World* world_ = nullptr;
  ObjectId id_ = kNoId;
};

Component* resolveComponent(World* world, ComponentId id);

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* c) { set(c); }  // NOLINT
  T* get() const { return static_cast<T*>(resolveComponent(world_, id_)); }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  ComponentId id() const { return id_; }

 private:
  void set(T* c);
  World* world_ = nullptr;
  ComponentId id_ = kNoId;
};

template <class T>
void Ref<T>::set(T* c) {
  world_ = c ? &c->world() : nullptr;
  id_ = c ? c->id() : kNoId;
}

// Assets are named; the pointer is resolved at load and stays valid for the run.
struct Sprite;
struct AudioClip;
struct AnimatorController;
struct SceneTemplate;

template <class A>
struct AssetRef {
  const A* asset = nullptr;
  const A* get() const { return asset; }
  const A* operator->() const { return asset; }
  explicit operator bool() const { return asset != nullptr; }
  bool operator==(const AssetRef&) const = default;
};
using SpriteRef = AssetRef<Sprite>;
using ClipRef = AssetRef<AudioClip>;
using ControllerRef = AssetRef<AnimatorController>;
using TemplateRef = AssetRef<SceneTemplate>;

}  // namespace engine
