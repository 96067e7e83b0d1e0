#pragma once
// A scene object: name, active flag, parent, ordered children, components and a rect transform.
// "Active in the tree" means it and all its parents are active. Objects are owned by their
// parent (roots by the World); destroy() is deferred to the end of the frame.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ids.h"

namespace engine {

class Component;
class World;
struct TypeInfo;

struct Vec2 {
  float x = 0, y = 0;
  bool operator==(const Vec2&) const = default;
};
struct Vec3 {
  float x = 0, y = 0, z = 0;
  bool operator==(const Vec3&) const = default;
};

// Layout of an object inside its parent's rect, in canvas pixels with y growing downwards.
// anchorMin/anchorMax are fractions of the parent rect (0,0 top-left; 1,1 bottom-right); offset
// moves the pivot from the anchor point; size adds to the anchored span (so with equal anchors it
// is the size). scale and rotation (degrees, clockwise) act about the pivot.
struct RectTransform {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 offset{0, 0};
  Vec2 size{100, 100};
  Vec2 scale{1, 1};
  float rotation = 0;
  float z = 0;
};

// The rect an object ended up with after layout, in canvas pixels.
struct WorldRect {
  float x = 0, y = 0, w = 0, h = 0;  // unrotated box, top-left and size, after scale
  float pivotX = 0, pivotY = 0;      // pivot point on the canvas
  float rotation = 0;                // accumulated, degrees
  Vec2 scale{1, 1};                  // accumulated
  bool contains(float px, float py) const;
};

class Object {
 public:
  Object(World& world, ObjectId id, std::string name);
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId id() const { return id_; }
  World& world() const { return *world_; }
  const std::string& name() const { return name_; }
  void setName(std::string name);
  // "Root/Child/Grandchild" from the root of its tree.
  std::string path() const;

  bool activeSelf() const { return active_; }
  bool activeInTree() const { return activeInTree_; }
  void setActive(bool active);

  Object* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  Object* child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  std::vector<Object*> children() const;
  Object* findChild(std::string_view name) const;
  // Moves this object under newParent (nullptr: a root) at the end of its children.
  void setParent(Object* newParent);
  std::size_t siblingIndex() const;
  bool isDescendantOf(const Object* other) const;

  // Components.
  Component* add(const TypeInfo& type);
  // The type registered for C++ type T; throws std::logic_error when T was never registered.
  template <class T>
  T* add() { return static_cast<T*>(add(std::type_index(typeid(T)))); }
  Component* add(std::type_index cppType);
  Component* get(const TypeInfo& type) const;
  template <class T>
  T* get() const;
  const std::vector<ComponentPtr>& components() const { return components_; }
  void removeComponent(Component* c);  // deferred like destroy

  RectTransform rect;
  WorldRect worldRect;  // written by the layout pass

  // Survives scene loads (only meaningful on roots).
  bool keepAcrossLoads = false;
  void destroy();
  bool pendingDestroy() const { return pendingDestroy_; }

 private:
  friend class World;
  void refreshActive(bool parentActiveInTree);
  void attachComponent(ComponentPtr c, const TypeInfo& type);

  World* world_;
  ObjectId id_;
  std::string name_;
  bool active_ = true;
  bool activeInTree_ = false;
  bool pendingDestroy_ = false;
  Object* parent_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<ComponentPtr> components_;
};

template <class T>
T* Object::get() const {
  for (const auto& c : components_) {
    if (c->isDestroyed()) continue;
    // Most asks name the component's own type, which a type compare answers without the
    // dynamic_cast's walk of the class tree (components are asked for every frame).
    if (typeid(*c) == typeid(T)) return static_cast<T*>(c.get());
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

}  // namespace engine

