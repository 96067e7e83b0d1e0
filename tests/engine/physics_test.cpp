// Bodies fall and carry their objects in canvas pixels (100 px per metre, y down); forces and
// impulses move them; removing the body leaves the object where it was.
#include <gtest/gtest.h>

#include "engine/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/register_engine_types.h"
#include "engine/ui/Layout.h"

using namespace engine;

namespace {

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override { register_engine_types(rt.registry); }
  Object* coinAt(float x, float y) {
    Object* o = rt.world->createObject("Coin");
    o->rect.anchorMin = o->rect.anchorMax = {0, 0};
    o->rect.offset = {x, y};
    o->rect.size = {96, 96};
    return o;
  }
  Vec2 where(const Object& o) { return canvasPosition(o, rt.canvas); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt.world->frame();
  }
  Runtime rt{SIR_DEFAULT_DATA_DIR};
};

TEST_F(PhysicsTest, BodyFallsAndItsObjectFollowsUntilTheBodyIsRemoved) {
  Object* coin = coinAt(540, 100);
  auto* rb = coin->add<Rigidbody2D>();
  ASSERT_TRUE(rb->hasBody());
  frames(60);
  // Semi-implicit Euler over n steps of h: y = g h² n(n+1)/2 metres, here 4.986 m.
  const double h = PhysicsWorld::kStep, fallen = 9.81 * h * h * 60 * 61 / 2 * 100;
  EXPECT_NEAR(where(*coin).x, 540, 0.01);
  EXPECT_NEAR(where(*coin).y, 100 + fallen, 0.5);
  EXPECT_LT(rb->velocity().y, -9.0f);  // falling: negative in physics axes

  coin->removeComponent(rb);
  frames(1);  // the removal happens at the end of this frame; the body has one more step
  const Vec2 stopped = where(*coin);
  EXPECT_EQ(rt.physics->bodyCount(), 0);
  frames(30);
  EXPECT_EQ(where(*coin), stopped);
}

TEST_F(PhysicsTest, ForcesImpulsesAndGameMovesAreFollowed) {
  Object* coin = coinAt(100, 500);
  auto* rb = coin->add<Rigidbody2D>();
  rb->gravityScale = 0;
  rb->mass = 2;
  rb->AddImpulse({1, 0});  // 0.5 m/s to the right
  frames(60);
  EXPECT_NEAR(where(*coin).x, 150, 0.1);
  EXPECT_NEAR(where(*coin).y, 500, 0.01);

  // A force acts for one step: dv = F h / m upwards (physics y), i.e. up the screen.
  rb->setVelocity({0, 0});
  rb->AddForce({0, 120});  // 120 N on 2 kg for 1/60 s: 1 m/s
  frames(1);
  EXPECT_NEAR(rb->velocity().y, 1.0f, 1e-4);
  frames(59);
  EXPECT_NEAR(where(*coin).y, 500 - 100, 2);

  // A body that may not turn keeps its mass: the same force moves it as far.
  rb->freezeRotation = true;
  rb->setVelocity({0, 0});
  rb->AddForce({120, 0});
  frames(1);
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4);

  // The game puts the object somewhere else: the body continues from there.
  moveTo(*coin, {800, 800}, rt.canvas);
  rb->setVelocity({0, 0});
  frames(1);
  EXPECT_NEAR(where(*coin).x, 800, 0.01);
  EXPECT_NEAR(where(*coin).y, 800, 0.01);
}

TEST_F(PhysicsTest, InactiveObjectsBodiesWaitAndForceBeforeTheBodyCounts) {
  Object* parent = rt.world->createObject("Panel");
  parent->setActive(false);
  Object* coin = rt.world->createObject("Coin", parent);
  auto* rb = coin->add<Rigidbody2D>();
  EXPECT_FALSE(rb->hasBody());
  rb->AddForce({60, 0});  // kept until the body exists
  const Vec2 start = where(*coin);
  frames(10);
  EXPECT_EQ(where(*coin), start);

  rb->gravityScale = 0;
  parent->setActive(true);
  ASSERT_TRUE(rb->hasBody());
  frames(1);
  EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4);  // 60 N on 1 kg for 1/60 s
}

}  // namespace

// A world whose only body has come to rest is not stepped (the steps still count); an impulse
// or a game move on the sleeping body is followed as on an awake one.
TEST_F(PhysicsTest, ABodyAtRestSleepsAndMovesAgainWhenPushed) {
  Object* coin = coinAt(300, 300);
  auto* rb = coin->add<Rigidbody2D>();
  rb->gravityScale = 0;
  frames(120);  // at rest for longer than Box2D's time to sleep
  const int before = rt.physics->stepsRun();
  frames(10);
  EXPECT_EQ(rt.physics->stepsRun(), before + 10);
  EXPECT_NEAR(where(*coin).x, 300, 0.01);

  rb->AddImpulse({1, 0});  // 1 m/s on 1 kg: 100 px/s
  frames(60);
  EXPECT_NEAR(where(*coin).x, 400, 0.5);
  rb->setVelocity({0, 0});
  frames(120);
  moveTo(*coin, {700, 900}, rt.canvas);
  frames(1);
  EXPECT_NEAR(where(*coin).x, 700, 0.01);
  EXPECT_NEAR(where(*coin).y, 900, 0.01);
}
