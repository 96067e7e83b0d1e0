// Components live in their type's pool: slots that keep their address for the component's life,
// freed at the end of the frame that destroys it, and taken again lowest first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/Runtime.h"
#include "engine/core/AddressSanitizer.h"
#include "engine/core/ComponentPool.h"

using namespace engine;

namespace {

TEST(ComponentPool, SlotsHoldTheirPlaceAndTheLowestFreeOneIsTakenFirst) {
  ComponentPool pool(40, 8);
  std::vector<std::byte*> slots;
  for (int i = 0; i < 500; ++i) {
    auto* s = static_cast<std::byte*>(pool.allocate());
    std::memset(s, i & 0xff, 40);  // what a component would hold; no other slot may overlap it
    slots.push_back(s);
  }
  for (int i = 0; i < 500; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(slots[i]) % 8, 0u);
    EXPECT_TRUE(std::all_of(slots[i], slots[i] + 40, [i](std::byte b) { return b == std::byte(i & 0xff); }));
  }
  EXPECT_EQ(pool.live(), 500u);
  const std::size_t capacity = pool.capacity();
  for (int i : {300, 7, 2, 499}) pool.release(slots[i]);
  EXPECT_EQ(pool.live(), 496u);
  for (int i : {2, 7, 300, 499}) EXPECT_EQ(pool.allocate(), slots[i]);
  EXPECT_EQ(pool.capacity(), capacity) << "freed slots are taken again before the pool grows";
  for (std::byte* s : slots) pool.release(s);
  EXPECT_EQ(pool.live(), 0u);
}

// A type that asks for more alignment than the heap's default gets it in every slot.
struct alignas(64) Wide : Component {
  float lanes[16] = {};
  void Update() override { lanes[0] += 1; }
};

// Its constructor throws while `failNext` is set.
struct Fragile : Component {
  static inline bool failNext = false;  // test-only switch
  Fragile() {
    if (std::exchange(failNext, false)) throw std::runtime_error("no");
  }
};

struct Counter : Component {
  int n = 0;
  void Update() override { ++n; }
};

// Destroys its victim from its Update and adds a component of the victim's type in its place.
struct Replacer : Component {
  Counter* victim = nullptr;
  Counter* added = nullptr;
  void Update() override {
    if (!victim) return;
    victim->object().removeComponent(victim);
    added = victim->object().add<Counter>();
    victim = nullptr;
  }
};

// A component whose Component part is not at the start of the object: its slot starts before it.
struct Stamp {
  virtual ~Stamp() = default;
  double at = 1;
};
struct Stamped : Stamp, Counter {};

class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt.registry.type<Wide>("Wide");
    rt.registry.type<Fragile>("Fragile");
    rt.registry.type<Counter>("Counter");
    rt.registry.type<Replacer>("Replacer");
    rt.registry.type<Stamped>("Stamped");
  }
  World& w() { return *rt.world; }
  const ComponentPool& pool(const char* type) { return *rt.registry.find(type)->pool; }
  Runtime rt{SIR_TEST_DIR "/engine/data"};
};

TEST_F(PoolTest, OverAlignedTypesGetAlignedSlots) {
  for (int i = 0; i < 40; ++i) {
    auto* c = w().createObject("o")->add<Wide>();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(c) % 64, 0u) << i;
  }
  w().frame();
}

// Built, destroyed, built again: the same slots in the same order, and no more memory.
TEST_F(PoolTest, ASceneBuiltAgainTakesTheSameSlotsInOrder) {
  auto build = [this] {
    std::vector<Component*> made;
    Object* root = w().createObject("root");
    for (int i = 0; i < 300; ++i) {
      Object* o = w().createObject(std::string("o").append(std::to_string(i)), root);
      made.push_back(o->add<Counter>());
      o->add<Wide>();
      made.push_back(o->add<Counter>());
    }
    w().frame();
    return made;
  };
  const std::vector<Component*> first = build();
  const std::size_t capacity = pool("Counter").capacity();
  for (int round = 0; round < 3; ++round) {
    w().find("root")->destroy();
    w().frame();
    EXPECT_EQ(pool("Counter").live(), 0u);
    EXPECT_EQ(build(), first) << round;
    EXPECT_EQ(pool("Counter").capacity(), capacity);
  }
}

// The slot given back is the one the component was made in, wherever its Component part sits.
TEST_F(PoolTest, ADestroyedComponentGivesBackTheSlotItWasMadeIn) {
  Object* o = w().createObject("o");
  auto* first = o->add<Stamped>();
  ASSERT_NE(static_cast<void*>(static_cast<Component*>(first)), static_cast<void*>(first));
  o->removeComponent(first);
  w().frame();
  EXPECT_EQ(pool("Stamped").live(), 0u);
  EXPECT_EQ(o->add<Stamped>(), first) << "the freed slot is taken again";
}

// A constructor that throws leaves no component behind and gives its slot back.
TEST_F(PoolTest, AThrowingConstructorGivesItsSlotBack) {
  Object* o = w().createObject("o");
  Fragile::failNext = true;
  EXPECT_THROW(o->add<Fragile>(), std::runtime_error);
  EXPECT_TRUE(o->components().empty());
  EXPECT_EQ(pool("Fragile").live(), 0u);
  EXPECT_NE(o->add<Fragile>(), nullptr);
  EXPECT_EQ(pool("Fragile").live(), 1u);
}

// A component destroyed inside a frame keeps its memory to the end of that frame, so whatever
// still holds a pointer to it in that frame reads the destroyed component, not a newcomer; its
// handle reads null at once.
TEST_F(PoolTest, ADestroyedComponentsSlotWaitsForTheEndOfTheFrame) {
  Object* o = w().createObject("o");
  auto* replacer = o->add<Replacer>();
  Counter* victim = o->add<Counter>();
  Ref<Counter> handle(victim);
  w().frame();
  replacer->victim = victim;
  w().frame();
  ASSERT_NE(replacer->added, nullptr);
  EXPECT_NE(static_cast<Component*>(replacer->added), static_cast<Component*>(victim));
  EXPECT_EQ(handle.get(), nullptr);
  EXPECT_EQ(pool("Counter").live(), 1u);
  w().frame();
  EXPECT_EQ(replacer->added->n, 1) << "the newcomer starts in the frame after it was added";
}

// Under the address sanitizer a freed slot reads as freed memory, as a deleted component did.
TEST_F(PoolTest, AFreedSlotIsPoisonedUnderTheSanitizer) {
  if (!asan::enabled()) GTEST_SKIP() << "not built with the address sanitizer";
  Counter* c = w().createObject("o")->add<Counter>();
  EXPECT_FALSE(asan::poisoned(&c->n));
  c->object().destroy();
  w().frame();
  EXPECT_TRUE(asan::poisoned(&c->n));
}

}  // namespace
