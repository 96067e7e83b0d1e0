// A call that breaks an engine invariant stops a debug build at once, with a message that names
// the fix. Release builds compile the checks away, so these run in the dev and asan presets.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/Runtime.h"
#include "engine/core/ComponentPool.h"
#include "engine/register_engine_types.h"

using namespace engine;

namespace {

#ifdef NDEBUG
constexpr bool kChecked = false;
#else
constexpr bool kChecked = true;
#endif

// Runs a function from its Update: a call made inside a frame.
struct Caller : Component {
  std::function<void()> fn;
  void Update() override {
    if (fn) fn();
  }
  void Ping() {}
};

class InvariantDeathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!kChecked) GTEST_SKIP() << "a release build: the invariant checks are compiled out";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    register_engine_types(rt.registry);
    rt.registry.type<Caller>("Caller").op("Ping", &Caller::Ping);
  }
  World& w() { return *rt.world; }
  Runtime rt{SIR_TEST_DIR "/engine/data"};
  // A second world on the same services: what it holds is of another world to w().
  World other{rt.registry, rt.log, rt.stream, rt.random, rt.clock};
};

// A frame, a scene swap or a clear started while one runs would walk lists the running one is
// changing.
TEST_F(InvariantDeathTest, APhaseStartedInsideAFrameStops) {
  struct Case {
    const char* what;
    void (*call)(World& w);
    const char* message;
  };
  const Case cases[] = {
      {"frame", [](World& w) { w.frame(); }, "frame\\(\\) while the world runs a frame.*invoke\\(\\) or a sequence"},
      {"loadSceneNow", [](World& w) { w.loadSceneNow("Main"); }, "call loadScene\\(\\), which swaps the scene"},
      {"clear", [](World& w) { w.clear(); }, "destroy the objects with Object::destroy\\(\\)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* caller = w().createObject("caller")->add<Caller>();
    caller->fn = [this, &c] { c.call(w()); };
    EXPECT_DEATH(w().frame(), c.message);
    caller->object().destroy();
    w().frame();
  }
  EXPECT_DEATH(w().endLoad(), "pair every beginLoad\\(\\) with one endLoad\\(\\)");
}

// Ids count per world, so a component or object of another world would resolve here to
// whatever holds its number.
TEST_F(InvariantDeathTest, AHandleOfAnotherWorldStops) {
  Object* mine = w().createObject("mine");
  Object* theirs = other.createObject("theirs");
  auto* theirCaller = theirs->add<Caller>();
  const OpInfo& ping = *rt.registry.typeOf<Caller>().op("Ping");
  EXPECT_DEATH(w().createObject("child", theirs), "parent->world\\(\\).createObject");
  EXPECT_DEATH(mine->setParent(theirs), "an object moves only inside its own world");
  EXPECT_DEATH(w().invoke(*theirCaller, "Ping", 1), "call c.invoke\\(\\)");
  EXPECT_DEATH(w().call(*theirCaller, ping, OpArg{}), "call through c.world\\(\\)");
  EXPECT_DEATH(w().setSelected(theirs), "select it in its own world");
  // Through their own world the same calls are fine.
  other.invoke(*theirCaller, "Ping", 0);
  other.frame();
}

// A slot given back twice would be handed to two components; a registry that goes before its
// world's components frees the memory they are in.
TEST_F(InvariantDeathTest, APoolMisusedStops) {
  ComponentPool pool(32, 8);
  void* slot = pool.allocate();
  pool.release(slot);
  EXPECT_DEATH(pool.release(slot), "a slot released twice");
  int elsewhere = 0;
  EXPECT_DEATH(pool.release(&elsewhere), "did not hand it out");
  auto registry = std::make_unique<Registry>();
  registry->type<Caller>("Caller");
  World world{*registry, rt.log, rt.stream, rt.random, rt.clock};
  world.createObject("x")->add<Caller>();
  EXPECT_DEATH(registry.reset(), "destroy the world before its registry");
}

}  // namespace
