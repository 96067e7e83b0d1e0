#pragma once
// Base of every component. The hooks and when they run:
//   Created()    once, when the component first lives in an active part of a loaded scene, or
//                when it is added to an object active in the tree. Runs even if disabled.
//   Enabled()    each time it becomes live (enabled flag set and object active in the tree).
//   Disabled()   each time it stops being live (also before destruction if it was live).
//   FirstFrame() once, in the first-frame phase of the first frame in which it is live.
//   Update()     every frame it is live, in tree order, after all first-frame calls.
//   Destroyed()  once, when its object or itself is destroyed (end of frame).
// Hooks may change the tree; changes made during a pass take effect for the next pass.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Ids.h"
#include "engine/core/Sequence.h"

namespace engine {

class Component;
class Object;
class World;
struct TypeInfo;

// Owns a component made by Object::add: destroys it and gives its slot back to its type's pool.
struct ComponentDelete {
  void operator()(Component* c) const noexcept;
};
using ComponentPtr = std::unique_ptr<Component, ComponentDelete>;

class Component {
 public:
  virtual ~Component() = default;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  virtual void Created() {}
  virtual void Enabled() {}
  virtual void Disabled() {}
  virtual void FirstFrame() {}
  // Defined out of line: the update pass calls only types with an Update of their own, and a
  // body it could see would make the compiler test each call's target against it first.
  virtual void Update();
  virtual void Destroyed() {}

  Object& object() const { return *object_; }
  World& world() const;
  ComponentId id() const { return id_; }
  const TypeInfo* type() const { return type_; }
  std::string typeName() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled and its object active in the tree.
  bool live() const;
  bool isDestroyed() const { return destroyed_; }
  bool hasStarted() const { return started_; }

  // Runs the registered no-argument operation `method` of this component at the first frame
  // whose game time is at or past now + seconds. Never cancelled; ends with the component.
  void invoke(std::string_view method, double seconds);
  // Starts a timed sequence owned by this component; it runs to its first wait at once.
  // It stops when the object is deactivated or the component destroyed.
  void startSequence(Sequence seq);
  void stopAllSequences();

 private:
  friend class Object;
  friend class World;
  friend struct ComponentDelete;
  // The update pass reads the vtable pointer and the flags below, so they come first: with the
  // id they fill the first eight bytes after the pointer, and a component's own fields start
  // 32 bytes in. Ids share the word: 56 bits count further than a run can (World::nextId). The
  // flags are bits of one byte, so the pass tests the three it needs with one compare.
  ComponentId id_ : 56 = kNoId;
  std::uint8_t enabled_ : 1 = true;
  std::uint8_t liveNow_ : 1 = false;  // what Enabled/Disabled last reported
  std::uint8_t created_ : 1 = false;
  std::uint8_t started_ : 1 = false;
  std::uint8_t destroyed_ : 1 = false;
  std::uint8_t updates_ : 1 = false;  // its type has an Update of its own (TypeInfo::updates)
  Object* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
};

}  // namespace engine
