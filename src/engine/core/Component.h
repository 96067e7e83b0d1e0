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
#include <string>
#include <string_view>

#include "engine/core/Ids.h"
#include "engine/core/Sequence.h"

namespace engine {

class Object;
class World;
struct TypeInfo;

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
  virtual void Update() {}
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
  Object* object_ = nullptr;
  ComponentId id_ = kNoId;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool liveNow_ = false;  // what Enabled/Disabled last reported
  bool created_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool updates_ = false;  // its type has an Update of its own (TypeInfo::updates)
};

}  // namespace engine
