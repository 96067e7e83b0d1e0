#pragma once
// The World holds the loaded scene's object tree and runs frames. One frame, in this order:
//   1. first frame    FirstFrame() of every live component that has not had it, in tree order
//   2. input          taps queued since the last frame select their object and run bindings
//   3. update         Update() of every live component, in tree order
//   4. late systems   engine systems that follow the update (physics step and sync, animators)
//   5. delayed calls  invoke()d operations now due, by due time, ties in scheduling order
//   6. sequences      timed sequences whose wait is over
//   7. destroys       objects and components destroyed during the frame are removed
//   8. scene load     a requested scene, once built whole, replaces the current one (kept
//                     roots survive); one that cannot be built leaves the current one running
// Game time is frame index x step, in double precision; the first frame runs at time 0.
// Time stamps come from the engine's clock (game time headless, the real clock in a window), and
// every random draw from its one seeded source.
// Each pass works on a snapshot: what a pass schedules or adds waits for the next frame.
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/Ids.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Refs.h"
#include "engine/core/SceneProvider.h"
#include "engine/core/Sequence.h"
#include "engine/core/Signal.h"
#include "engine/core/Stream.h"

namespace engine {

class Registry;
struct OpArg;
struct OpInfo;
struct TypeInfo;

enum class FramePhase { Input, LateSystems };

class World {
 public:
  World(Registry& registry, Log& log, Stream& stream, Random& random, const Clock& clock);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Registry& registry() const { return registry_; }
  Log& log() const { return log_; }
  Stream& stream() const { return stream_; }
  Random& random() const { return random_; }

  // Engine and game services (store, audio, haptics, app services...), by type. Borrowed.
  template <class S>
  void setService(S* s) { putService(typeid(S), s); }
  template <class S>
  S* service() const { return static_cast<S*>(findService(typeid(S))); }

  // --- objects -------------------------------------------------------------------------
  Object* createObject(std::string name, Object* parent = nullptr);
  std::vector<Object*> roots() const;
  // Counts the changes to which objects there are, their names and their parents (not their
  // active flags or components): what a path of names resolves to stays the same while it does.
  std::uint64_t treeChanges() const { return treeChanges_; }
  // Tells this world from any made before it in the process, at whatever address.
  std::uint64_t serial() const { return serial_; }
  Object* find(std::string_view path) const;  // "Root/Child"; first match at each step
  Object* object(ObjectId id) const;
  Component* component(ComponentId id) const;
  // Components of `type` on objects active in the tree, in tree order (liveOnly: also enabled).
  std::vector<Component*> components(const TypeInfo& type, bool liveOnly) const;
  template <class T>
  T* findObjectOfType() const;
  // Calls fn for every object in tree order (roots, then depth first).
  void forEachObject(const std::function<void(Object&)>& fn) const;

  // While loading, hooks wait; endLoad runs Created/Enabled for the new objects in tree order.
  void beginLoad();
  void endLoad();
  bool loading() const { return loadDepth_ > 0; }

  // --- time ----------------------------------------------------------------------------
  double time() const { return static_cast<double>(frame_) * step_; }
  double deltaTime() const { return step_; }
  std::int64_t frameIndex() const { return frame_; }
  void setStep(double seconds) { step_ = seconds; }
  double step() const { return step_; }
  // Now by the engine's clock, in milliseconds since the Unix epoch (see Clock).
  std::int64_t timeStampMs() const { return clock_.unixMillis(time()); }

  // --- scheduling ----------------------------------------------------------------------
  void invoke(Component& c, std::string_view method, double seconds);
  void startSequence(Component& c, Sequence seq);
  void stopSequences(ComponentId owner);
  std::size_t pendingInvokes() const { return invokes_.size(); }

  // --- scenes --------------------------------------------------------------------------
  void setSceneProvider(SceneProvider* p) { scenes_ = p; }
  SceneProvider* sceneProvider() const { return scenes_; }
  // A load is two steps: the new scene is read, expanded and built beside the current one with
  // its hooks held back; only when all of it stands does it replace the current scene. A load
  // that fails logs the error (file, object path, field) and leaves the current scene running,
  // its name unchanged; onFailure, if given, then gets the error (it may ask for another scene,
  // which loads at the end of the next frame).
  // Takes effect at the end of the frame.
  void loadScene(std::string_view name, std::function<void(const std::string& error)> onFailure = {});
  void loadScene(int buildIndex);
  const std::string& sceneName() const { return sceneName_; }
  int sceneIndex() const { return sceneIndex_; }
  // False from the moment a scene is put in place until a frame has run in it: its components
  // have not had their first frame yet, so it is not what the game shows (a window waits).
  bool sceneHadFrame() const { return sceneHadFrame_; }
  bool hasScene(std::string_view name) const;
  // Loads at once (outside a frame): the first scene at start-up.
  bool loadSceneNow(std::string_view name);

  // --- input and selection ---------------------------------------------------------------
  void queueInput(std::function<void()> action) { input_.push_back(std::move(action)); }
  Object* selected() const { return selected_.get(); }
  void setSelected(Object* o);

  // Engine systems that run at a fixed point of the frame (physics, animators).
  int addFrameHook(FramePhase phase, std::function<void()> fn);
  void removeFrameHook(int id);

  // --- the frame -----------------------------------------------------------------------
  void frame();
  // Destroys everything (quit): Disabled/Destroyed hooks run.
  void clear();

  // Calls a registered operation of c (a button binding, the driver's `call`, a delayed call);
  // what it throws is logged with the type, the object and the operation, and the frame goes on.
  void call(Component& c, const OpInfo& op, const OpArg& arg);

 private:
  // Components look services up every frame, so this is a short list searched by the address of
  // the type's type_info first; hashing a type_index hashed its mangled name on every lookup. A
  // type_info of the same type from another module (the media module) is matched by name.
  struct ServiceEntry {
    const std::type_info* type;
    void* service;
  };
  void putService(const std::type_info& type, void* s);
  void* findService(const std::type_info& type) const {
    for (const ServiceEntry& e : services_)
      if (e.type == &type) return e.service;
    for (const ServiceEntry& e : services_)
      if (*e.type == type) return e.service;
    return nullptr;
  }

  // Object and Component keep the world's books through the members below; nothing else does.
  friend class Object;
  friend class Component;

  // Components in tree order (rebuilt when the tree changed).
  const std::vector<Component*>& currentOrder() const;
  // Every change that can bring a component to life (a new component, an object activated, a
  // component enabled) comes through here, so it also arms the first-frame pass.
  void markOrderDirty() { orderDirty_ = true; firstFramesDue_ = true; }
  void noteTreeChange() { ++treeChanges_; }
  void registerComponent(Component* c);
  void unregisterComponent(Component* c);
  void queueDestroy(Object* o);
  void queueDestroy(Component* c);
  ObjectId nextId();
  void runGuarded(Component& c, const char* hook, const std::function<void()>& fn);
  // Logs what a hook or an operation of c threw, with the type, the object and the hook.
  void reportFault(Component& c, const char* hook, const std::exception& e);
  // Runs Created and Enabled for o's components that are due them (o active in the tree).
  void activateComponents(Object& o);
  std::unique_ptr<Object> takeRoot(Object* o);
  void adoptRoot(std::unique_ptr<Object> o);

  void runInput();
  void runFirstFrames();
  void runUpdates();
  // Updates the components of [at, end) that are due; if an Update throws, `at` is left on it.
  static void updateFrom(Component* const*& at, Component* const* end);
  void runHooks(FramePhase phase);
  void runInvokes();
  void runSequences();
  void runDestroys();
  void runSceneLoad();
  bool swapInScene(std::string_view name, std::string& error);
  void activateLoaded(const std::vector<Object*>& made);
  void rebuildOrder();
  void collectOrder(std::vector<Component*>& out) const;
  struct PassGuard {
    explicit PassGuard(World& w) : w(w) { ++w.inPass_; }
    ~PassGuard() { --w.inPass_; }
    World& w;
  };
  struct BusyGuard {
    explicit BusyGuard(World& w) : w(w) { w.busy_ = true; }
    ~BusyGuard() { w.busy_ = false; }
    World& w;
  };
  void destroyNow(Object& o);
  void detach(Object& o);
  void resumeSequence(std::size_t index);

  Registry& registry_;
  Log& log_;
  Stream& stream_;
  Random& random_;
  const Clock& clock_;
  std::vector<ServiceEntry> services_;

  std::vector<std::unique_ptr<Object>> roots_;
  std::unordered_map<ObjectId, Object*> objects_;
  std::unordered_map<ComponentId, Component*> components_;
  ObjectId lastId_ = 0;
  int loadDepth_ = 0;
  std::vector<Object*> loadedRoots_;

  std::int64_t frame_ = 0;
  double step_ = 1.0 / 60.0;

  struct InvokeEntry {
    ComponentId owner;
    std::string method;
  };
  std::map<std::pair<double, std::uint64_t>, InvokeEntry> invokes_;
  std::uint64_t invokeSeq_ = 0;

  struct SequenceEntry {
    ComponentId owner;
    Sequence seq;
    double due = 0;
    std::int64_t frameStarted = 0;
    bool dead = false;
  };
  std::vector<std::unique_ptr<SequenceEntry>> sequences_;

  std::vector<ObjectRef> destroyQueue_;
  std::vector<ComponentId> componentDestroyQueue_;

  SceneProvider* scenes_ = nullptr;
  std::string pendingScene_;
  std::function<void(const std::string&)> pendingSceneFailure_;
  bool hasPendingScene_ = false;
  std::string sceneName_;
  int sceneIndex_ = -1;
  bool sceneHadFrame_ = false;

  std::vector<std::function<void()>> input_;
  ObjectRef selected_;

  Signal<FramePhase> hooks_;  // each hook hears every phase and runs in its own

  std::size_t unstarted_ = 0;  // registered components that have not had FirstFrame
  bool firstFramesDue_ = true;  // something may have come to life since the last first-frame pass
  bool orderDirty_ = true;
  std::uint64_t treeChanges_ = 0;
  std::uint64_t serial_;
  std::vector<Component*> order_;    // components in tree order, rebuilt when the tree changes
  std::vector<Component*> updaters_;  // those of order_ whose type has an Update of its own
  std::vector<Component*> queryOrder_;  // tree order for queries made during a pass
  int inPass_ = 0;
  bool busy_ = false;  // frame(), loadSceneNow() or clear() is running: none may start inside another
};

template <class T>
T* World::findObjectOfType() const {
  for (Component* c : currentOrder()) {
    if (c->destroyed_ || !c->object().activeInTree()) continue;
    if (auto* t = dynamic_cast<T*>(c)) return t;
  }
  return nullptr;
}

}  // namespace engine
