#pragma once
// The publisher SDK's singleton access. Instances are components on objects kept across scene
// loads; Instance finds the live one in the world, AutoCreate makes it on first use.
#include <string>

#include "engine/core/World.h"

namespace game {

template <class T>
struct SingletonPersistent {
  static T* Instance(engine::World& w) { return w.findObjectOfType<T>(); }
};

template <class T>
struct SingletonPersistentAutoCreate {
  static T* Instance(engine::World& w) {
    if (T* t = w.findObjectOfType<T>()) return t;
    engine::Object* o = w.createObject(T::kObjectName);
    o->keepAcrossLoads = true;
    return o->add<T>();
  }
};

// One instance per loaded scene, reachable from anywhere in it.
template <class T>
struct SceneSingleton {
  static T* Instance(engine::World& w) { return w.findObjectOfType<T>(); }
};

}  // namespace game
