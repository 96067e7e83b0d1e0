#include "engine/core/World.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/core/Expects.h"
#include "engine/core/Memory.h"
#include "engine/core/Registry.h"

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-9;

std::uint64_t nextWorldSerial() {
  static std::uint64_t last = 0;
  return ++last;
}
}  // namespace

World::World(Registry& registry, Log& log, Stream& stream, Random& random, const Clock& clock)
    : registry_(registry), log_(log), stream_(stream), random_(random), clock_(clock), serial_(nextWorldSerial()) {}

World::~World() {
  clear();
  if (scenes_) scenes_->worldGone(*this);
}

void World::putService(const std::type_info& type, void* s) {
  for (ServiceEntry& e : services_)
    if (*e.type == type) {
      e.service = s;
      return;
    }
  services_.push_back({&type, s});
}

// --- objects -----------------------------------------------------------------------------

Object* World::createObject(std::string name, Object* parent) {
  expects(!parent || &parent->world() == this,
          "the parent belongs to another world: create the object in the parent's own world, "
          "parent->world().createObject(name, parent)");
  auto obj = std::make_unique<Object>(*this, nextId(), std::move(name));
  Object* raw = obj.get();
  objects_[raw->id()] = raw;
  raw->parent_ = parent;
  if (parent) parent->children_.push_back(std::move(obj));
  else roots_.push_back(std::move(obj));
  markOrderDirty();
  noteTreeChange();
  raw->refreshActive(parent ? parent->activeInTree() : true);
  if (loading()) loadedRoots_.push_back(raw);
  return raw;
}

ObjectId World::nextId() {
  expects(lastId_ < kLastId, "the world ran out of ids (a component keeps 56 bits of one)");
  return ++lastId_;
}

std::unique_ptr<Object> World::takeRoot(Object* o) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == o; });
  if (it == roots_.end()) return nullptr;
  auto self = std::move(*it);
  roots_.erase(it);
  noteTreeChange();
  return self;
}

void World::adoptRoot(std::unique_ptr<Object> o) {
  roots_.push_back(std::move(o));
  noteTreeChange();
}

std::vector<Object*> World::roots() const {
  std::vector<Object*> out;
  out.reserve(roots_.size());
  for (const auto& r : roots_) out.push_back(r.get());
  return out;
}

Object* World::find(std::string_view path) const {
  Object* cur = nullptr;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    if (!cur) {
      for (const auto& r : roots_)
        if (r->name() == part && !r->pendingDestroy()) { cur = r.get(); break; }
    } else {
      cur = cur->findChild(part);
    }
    if (!cur) return nullptr;
    start = end + 1;
  }
  return cur;
}

Object* World::object(ObjectId id) const {
  auto it = objects_.find(id);
  return it == objects_.end() ? nullptr : it->second;
}

Component* World::component(ComponentId id) const {
  auto it = components_.find(id);
  return it == components_.end() ? nullptr : it->second;
}

std::vector<Component*> World::components(const TypeInfo& type, bool liveOnly) const {
  std::vector<Component*> out;
  for (Component* c : currentOrder()) {
    if (c->destroyed_ || !c->object().activeInTree()) continue;
    if (liveOnly && !c->live()) continue;
    if (type.describes(*c)) out.push_back(c);
  }
  return out;
}

void World::forEachObject(const std::function<void(Object&)>& fn) const {
  std::function<void(Object&)> walk = [&](Object& o) {
    fn(o);
    for (std::size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i));
  };
  for (const auto& r : roots_) walk(*r);
}

void World::registerComponent(Component* c) {
  components_[c->id()] = c;
  ++unstarted_;
}
// The tree order is stale from here: the component is freed with its object, and a Destroyed
// hook that runs next (looking up a singleton, say) must not walk it.
void World::unregisterComponent(Component* c) {
  if (components_.erase(c->id()) && !c->started_) --unstarted_;
  markOrderDirty();
}

// --- loading and activation --------------------------------------------------------------

void World::beginLoad() { ++loadDepth_; }

void World::endLoad() {
  expects(loadDepth_ > 0, "endLoad() without a beginLoad(): pair every beginLoad() with one endLoad()");
  if (--loadDepth_ > 0) return;
  activateLoaded(std::exchange(loadedRoots_, {}));
}

void World::activateLoaded(const std::vector<Object*>& made) {
  // Objects were recorded as made, depth first, which is tree order.
  std::vector<ObjectRef> refs(made.begin(), made.end());
  for (ObjectRef& r : refs)
    if (Object* o = r.get(); o && o->activeInTree()) activateComponents(*o);
}

void World::activateComponents(Object& o) {
  // Index loop: a hook may add components to this object.
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (c.destroyed_ || !o.activeInTree()) continue;
    if (!c.created_) {
      c.created_ = true;
      runGuarded(c, "Created", [&] { c.Created(); });
    }
    if (c.live() && !c.liveNow_) {
      c.liveNow_ = true;
      runGuarded(c, "Enabled", [&] { c.Enabled(); });
    }
  }
}

void World::runGuarded(Component& c, const char* hook, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    reportFault(c, hook, e);
  }
}

void World::reportFault(Component& c, const char* hook, const std::exception& e) {
  log_.error(std::string("component ") + c.typeName() + " on " + c.object().path() + ", " + hook + ": " + e.what());
}

// Not through runGuarded: a delayed call or a tap would make a std::function of three references,
// which is too big to be kept without an allocation.
void World::call(Component& c, const OpInfo& op, const OpArg& arg) {
  expects(&c.world() == this, "the component belongs to another world: call through c.world()");
  try {
    op.call(c, arg);
  } catch (const std::exception& e) {
    reportFault(c, op.name.c_str(), e);
  }
}

// --- scheduling --------------------------------------------------------------------------

void World::invoke(Component& c, std::string_view method, double seconds) {
  expects(&c.world() == this, "the component belongs to another world: call c.invoke(), which schedules in its own world");
  if (!c.type() || !c.type()->root().op(method)) {
    log_.error("invoke: " + c.typeName() + " has no operation \"" + std::string(method) + "\"");
    return;
  }
  invokes_.emplace(std::make_pair(time() + seconds, ++invokeSeq_), InvokeEntry{c.id(), std::string(method)});
}

void World::startSequence(Component& c, Sequence seq) {
  expects(&c.world() == this,
          "the component belongs to another world: call c.startSequence(), which runs it in its own world");
  auto entry = std::make_unique<SequenceEntry>();
  entry->owner = c.id();
  entry->seq = std::move(seq);
  entry->frameStarted = frame_;
  sequences_.push_back(std::move(entry));
  resumeSequence(sequences_.size() - 1);
}

void World::resumeSequence(std::size_t index) {
  SequenceEntry* e = sequences_[index].get();
  Component* owner = component(e->owner);
  if (!owner) {
    e->dead = true;
    return;
  }
  try {
    e->seq.resume();
  } catch (const std::exception& ex) {
    log_.error(std::string("sequence of ") + owner->typeName() + " on " + owner->object().path() + ": " +
               ex.what());
    e->dead = true;
    return;
  }
  // The vector may have grown while the body ran; look the entry up again by pointer.
  if (e->seq.done()) {
    e->dead = true;
    return;
  }
  const SequenceWait& w = e->seq.wait();
  e->due = w.kind == SequenceWait::Kind::Seconds ? time() + w.seconds : time();
  e->frameStarted = frame_;
}

void World::stopSequences(ComponentId owner) {
  for (auto& e : sequences_)
    if (e->owner == owner) e->dead = true;
}

void World::setSelected(Object* o) {
  expects(!o || &o->world() == this, "the object belongs to another world: select it in its own world, o->world()");
  selected_ = ObjectRef(o);
}

int World::addFrameHook(FramePhase phase, std::function<void()> fn) {
  return hooks_.connect([phase, fn = std::move(fn)](FramePhase now) {
    if (now == phase) fn();
  });
}

void World::removeFrameHook(int id) {
  hooks_.disconnect(id);
}

// --- scenes ------------------------------------------------------------------------------

void World::loadScene(std::string_view name, std::function<void(const std::string&)> onFailure) {
  pendingScene_ = std::string(name);
  pendingSceneFailure_ = std::move(onFailure);
  hasPendingScene_ = true;
}

void World::loadScene(int buildIndex) {
  std::string name = scenes_ ? scenes_->sceneName(buildIndex) : "";
  if (name.empty()) {
    log_.error("scene load: no scene at build index " + std::to_string(buildIndex));
    return;
  }
  loadScene(name);
}

bool World::hasScene(std::string_view name) const { return scenes_ && scenes_->sceneIndex(name) >= 0; }

bool World::loadSceneNow(std::string_view name) {
  expects(!busy_, "loadSceneNow() while the world runs a frame, a scene load or a clear: call loadScene(), which "
                  "swaps the scene at the end of the frame");
  BusyGuard busy(*this);
  std::string error;
  if (swapInScene(name, error)) return true;
  log_.error(error);
  return false;
}

bool World::swapInScene(std::string_view name, std::string& error) {
  if (!scenes_) {
    error = "scene load: no scenes in this build";
    return false;
  }
  // Step one: the new scene is built after the current roots, its hooks held back.
  const std::size_t current = roots_.size();
  beginLoad();
  const bool ok = scenes_->build(name, *this, error);
  if (!ok) {
    // What the failed build made goes without a hook (none has run); the current scene stays.
    // Queued first, so the end of the load finds them inactive and starts none; freed after it.
    for (std::size_t i = current; i < roots_.size(); ++i) queueDestroy(roots_[i].get());
    endLoad();
    runDestroys();
    return false;
  }
  // Step two, the swap. The new roots are set aside while the old scene goes with its hooks, so
  // those hooks see the old scene only, as they would at any destroy.
  std::vector<std::unique_ptr<Object>> fresh;
  for (std::size_t i = current; i < roots_.size(); ++i) fresh.push_back(std::move(roots_[i]));
  roots_.resize(current);
  markOrderDirty();
  noteTreeChange();
  --loadDepth_;
  const std::vector<Object*> made = std::exchange(loadedRoots_, {});
  for (Object* r : roots())  // a copy: a Disabled hook may make objects
    if (!r->keepAcrossLoads) queueDestroy(r);
  runDestroys();
  for (auto& r : fresh) adoptRoot(std::move(r));
  markOrderDirty();
  activateLoaded(made);
  sceneName_ = std::string(name);
  sceneIndex_ = scenes_->sceneIndex(name);
  sceneHadFrame_ = false;
  stream_.emit("scene " + sceneName_);
  returnFreeMemory();  // the old scene's pages, freed below the new scene's
  return true;
}

// --- destroying --------------------------------------------------------------------------

void World::queueDestroy(Object* o) {
  if (!o || o->pendingDestroy_) return;
  noteTreeChange();
  std::function<void(Object&)> mark = [&](Object& x) {
    x.pendingDestroy_ = true;
    for (auto& c : x.components_) c->destroyed_ = true;
    for (auto& ch : x.children_) mark(*ch);
  };
  // Disabled runs now, while the tree is intact; Destroyed and removal at the end of the frame.
  o->refreshActive(false);
  mark(*o);
  destroyQueue_.push_back(ObjectRef(o));
  markOrderDirty();
}

void World::queueDestroy(Component* c) {
  if (!c || c->destroyed_) return;
  stopSequences(c->id());
  if (c->liveNow_) {
    c->liveNow_ = false;
    runGuarded(*c, "Disabled", [c] { c->Disabled(); });
  }
  c->destroyed_ = true;
  componentDestroyQueue_.push_back(c->id());
  markOrderDirty();
}

void World::runDestroys() {
  if (componentDestroyQueue_.empty() && destroyQueue_.empty()) return;
  markOrderDirty();
  // Components first: their objects may be destroyed too, which then finds them gone.
  auto comps = std::move(componentDestroyQueue_);
  componentDestroyQueue_.clear();
  for (ComponentId id : comps) {
    Component* c = component(id);
    if (!c) continue;
    Object& o = c->object();
    if (c->created_) runGuarded(*c, "Destroyed", [c] { c->Destroyed(); });
    unregisterComponent(c);
    std::erase_if(o.components_, [c](auto& p) { return p.get() == c; });
  }
  while (!destroyQueue_.empty()) {
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (ObjectRef& ref : queue)
      if (Object* o = object(ref.id())) destroyNow(*o);
  }
  std::erase_if(sequences_, [](auto& e) { return e->dead; });
}

void World::destroyNow(Object& o) {
  std::function<void(Object&)> finish = [&](Object& x) {
    for (auto& ch : x.children_) finish(*ch);
    for (auto& c : x.components_) {
      stopSequences(c->id());
      if (c->created_) runGuarded(*c, "Destroyed", [&] { c->Destroyed(); });
      unregisterComponent(c.get());
    }
    objects_.erase(x.id());
  };
  finish(o);
  detach(o);
}

void World::detach(Object& o) {
  // The tree-order cache must not keep the components freed here: a later Destroyed hook of the
  // same pass may look components up.
  markOrderDirty();
  noteTreeChange();
  if (o.parent_) {
    std::erase_if(o.parent_->children_, [&](auto& p) { return p.get() == &o; });
  } else {
    std::erase_if(roots_, [&](auto& p) { return p.get() == &o; });
  }
}

void World::clear() {
  expects(!busy_, "clear() while the world runs a frame, a scene load or a clear: destroy the objects with "
                  "Object::destroy(), or clear the world once frame() has returned");
  BusyGuard busy(*this);
  for (auto& r : roots_) queueDestroy(r.get());
  runDestroys();
  invokes_.clear();
  sequences_.clear();
  input_.clear();
}

// --- the frame ---------------------------------------------------------------------------

void World::frame() {
  expects(!busy_, "frame() while the world runs a frame, a scene load or a clear (called from a hook, a tap, a "
                  "delayed call or a sequence): return, and do the work in a later frame with invoke() or a sequence");
  BusyGuard busy(*this);
  sceneHadFrame_ = true;
  runFirstFrames();                    // a scene's components are set up before any tap reaches them
  runInput();                          // taps select their object and run bindings
  runUpdates();                        // per-frame logic in tree order
  runHooks(FramePhase::LateSystems);   // physics and animation follow the logic of the frame
  runInvokes();                        // delayed calls now due, oldest due time first
  runSequences();                      // sequences whose wait is over
  runDestroys();                       // deferred destroys, after everything that may see them
  runSceneLoad();                      // a requested scene replaces this one last
  ++frame_;
}

void World::runInput() {
  runHooks(FramePhase::Input);
  auto queue = std::move(input_);
  input_.clear();
  for (auto& action : queue) action();
}

const std::vector<Component*>& World::currentOrder() const {
  if (!orderDirty_) return order_;
  auto* self = const_cast<World*>(this);
  if (inPass_ == 0) {
    self->rebuildOrder();
    return order_;
  }
  // A query during a pass must not touch the list the pass walks.
  self->collectOrder(self->queryOrder_);
  return queryOrder_;
}

void World::rebuildOrder() {
  collectOrder(order_);
  updaters_.clear();
  for (Component* c : order_)
    if (c->updates_) updaters_.push_back(c);
  orderDirty_ = false;
}

void World::collectOrder(std::vector<Component*>& out) const {
  out.clear();
  std::function<void(Object&)> walk = [&](Object& o) {
    for (auto& c : o.components_) out.push_back(c.get());
    for (auto& ch : o.children_) walk(*ch);
  };
  for (auto& r : roots_) walk(*r);
}

void World::runFirstFrames() {
  // The steady state: nothing waits for its first frame, or what waits (components on inactive
  // objects) cannot have come to life since the last pass.
  if (unstarted_ == 0 || !firstFramesDue_) return;
  firstFramesDue_ = false;
  if (orderDirty_) rebuildOrder();
  // order_ stays as it is during the pass (queries build their own list), so it is the snapshot.
  PassGuard guard(*this);
  const std::size_t n = order_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = order_[i];
    if (c->started_ || !c->live()) continue;
    c->started_ = true;
    --unstarted_;
    runGuarded(*c, "FirstFrame", [c] { c->FirstFrame(); });
  }
}

void World::runUpdates() {
  if (orderDirty_) rebuildOrder();
  PassGuard guard(*this);
  // updaters_ stays as it is during the pass, like order_: the snapshot, walked by a pointer the
  // calls cannot move. A component whose type has no Update of its own is not in it: calling it
  // would do nothing, and reaching it would read its memory for nothing.
  Component* const* at = updaters_.data();
  Component* const* const end = at + updaters_.size();
  while (at != end) {
    try {
      updateFrom(at, end);
    } catch (const std::exception& e) {
      reportFault(**at, "Update", e);  // and the pass goes on with the next one
      ++at;
    }
  }
}

void World::updateFrom(Component* const*& at, Component* const* end) {
  // Unrolled: with one virtual call a component, the loop's own branch was a good part of the
  // cost of a component.
#pragma GCC unroll 4
  for (; at != end; ++at) {
    Component* c = *at;
    // Components made live during this frame get their FirstFrame next frame, then updates.
    // liveNow_ follows every Enabled/Disabled delivered, so it is the live flag, read cheaply.
    if (!c->started_ || !c->liveNow_ || c->destroyed_) continue;
    c->Update();
  }
}

void World::runHooks(FramePhase phase) {
  hooks_.emit(phase);
}

void World::runInvokes() {
  const double now = time() + kTimeEpsilon;
  const std::uint64_t lastBefore = invokeSeq_;
  for (auto it = invokes_.begin(); it != invokes_.end() && it->first.first <= now;) {
    if (it->first.second > lastBefore) {  // scheduled during this pass: next frame
      ++it;
      continue;
    }
    InvokeEntry entry = std::move(it->second);
    it = invokes_.erase(it);
    Component* c = component(entry.owner);
    if (!c || c->destroyed_) continue;
    const OpInfo* op = c->type()->root().op(entry.method);
    call(*c, *op, OpArg{});
    it = invokes_.begin();  // the call may have scheduled or erased entries
    while (it != invokes_.end() && it->first.first <= now && it->first.second > lastBefore) ++it;
  }
}

void World::runSequences() {
  const std::size_t count = sequences_.size();
  const double now = time() + kTimeEpsilon;
  for (std::size_t i = 0; i < count && i < sequences_.size(); ++i) {
    SequenceEntry* e = sequences_[i].get();
    if (e->dead) continue;
    Component* owner = component(e->owner);
    if (!owner || owner->destroyed_ || !owner->object().activeInTree()) {
      e->dead = true;
      continue;
    }
    const SequenceWait& w = e->seq.wait();
    bool ready = false;
    switch (w.kind) {
      case SequenceWait::Kind::Seconds: ready = e->due <= now; break;
      case SequenceWait::Kind::Frame: ready = frame_ > e->frameStarted; break;
      case SequenceWait::Kind::Until: ready = frame_ > e->frameStarted && w.condition && w.condition(); break;
      case SequenceWait::Kind::None: ready = true; break;
    }
    if (ready) resumeSequence(i);
  }
  std::erase_if(sequences_, [](auto& e) { return e->dead; });
}

void World::runSceneLoad() {
  if (!hasPendingScene_) return;
  hasPendingScene_ = false;
  std::string name = std::move(pendingScene_);
  auto onFailure = std::move(pendingSceneFailure_);
  pendingSceneFailure_ = nullptr;
  std::string error;
  if (swapInScene(name, error)) return;
  log_.error(error);
  if (!onFailure) return;
  try {
    onFailure(error);
  } catch (const std::exception& e) {
    log_.error("scene load: the failure handler of " + name + ": " + e.what());
  }
}

}  // namespace engine
