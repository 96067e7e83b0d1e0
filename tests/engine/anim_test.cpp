// The animator's state machine and tracks: which transition fires from where, what a track
// writes, and what happens when the controller is swapped under a running animator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/register_engine_types.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

// Idle bobs and fades; Happy is left by its exit time; Sad can only be reached from Happy.
const char* kFace = R"({
  "default": "Idle",
  "states": {
    "Idle":  { "duration": 1, "tracks": [ { "property": "posY", "keys": [[0, 0], [1, 10]] },
                                           { "property": "alpha", "keys": [[0, 1], [1, 0]] } ] },
    "Happy": { "duration": 1, "tracks": [ { "property": "scale", "keys": [[0, 2], [1, 2]] } ] },
    "Sad":   { "duration": 1, "tracks": [ { "property": "rotation", "keys": [[0, 30], [1, 30]] } ] }
  },
  "transitions": [
    { "from": "any", "to": "Idle", "trigger": "Idle" },
    { "from": "any", "to": "Happy", "trigger": "Happy" },
    { "from": "Happy", "to": "Sad", "trigger": "Sad" },
    { "from": "Happy", "to": "Idle", "exitTime": 0.5 }
  ]
})";

// Another look with the same state names in another order, and no Sad.
const char* kOtherLook = R"({
  "default": "Happy",
  "states": {
    "Happy": { "duration": 1, "tracks": [ { "property": "scale", "keys": [[0, 3], [1, 3]] } ] },
    "Idle":  { "duration": 1, "tracks": [ { "property": "posY", "keys": [[0, 5], [1, 5]] } ] }
  },
  "transitions": [ { "from": "any", "to": "Idle", "trigger": "Idle" } ]
})";

class AnimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    register_engine_types(rt.registry);
    face = AnimatorController::parse("Face", nlohmann::json::parse(kFace));
    other = AnimatorController::parse("Other", nlohmann::json::parse(kOtherLook));
    obj = rt.world->createObject("Girl");
    obj->rect.offset = {0, 100};
    image = obj->add<Image>();
    animator = obj->add<Animator>();
    animator->setController(&face);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt.world->frame();
  }
  Runtime rt{SIR_TEST_DIR "/engine/data"};
  AnimatorController face, other;
  Object* obj = nullptr;
  Image* image = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimTest, TransitionsFireFromTheirStatesOnly) {
  struct Case {
    const char* name;
    std::vector<const char*> triggers;  // set one after the other, a frame apart
    const char* state;                  // where the animator is after them
    bool leftSet;                       // whether the last trigger is still waiting
  };
  const std::vector<Case> cases = {
      {"a trigger from any", {"Happy"}, "Happy", false},
      {"from a named state, in it", {"Happy", "Sad"}, "Sad", false},
      {"from a named state, elsewhere: the trigger waits", {"Sad"}, "Idle", true},
      {"any into the state it is in does not fire", {"Idle"}, "Idle", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    animator->setController(&face);
    for (const char* t : c.triggers) {
      animator->SetTrigger(t);
      frames(1);
    }
    EXPECT_EQ(animator->state(), c.state);
    EXPECT_EQ(animator->triggerSet(c.triggers.back()), c.leftSet);
  }
}

TEST_F(AnimTest, ExitTimeLeavesAndTracksWriteTheirProperties) {
  frames(30);  // half of Idle's second
  EXPECT_NEAR(obj->rect.offset.y, 105, 0.5);  // added to the scene's own offset
  EXPECT_NEAR(image->alpha, 0.5, 0.02);
  animator->SetTrigger("Happy");
  frames(1);
  EXPECT_EQ(animator->state(), "Happy");
  EXPECT_FLOAT_EQ(obj->rect.scale.x, 2);
  frames(29);  // not yet half a second in Happy
  EXPECT_EQ(animator->state(), "Happy");
  frames(2);
  EXPECT_EQ(animator->state(), "Idle");

  rt.presentation.reducedMotion = true;  // held still: the scene's pose, fades as ever
  frames(30);
  EXPECT_FLOAT_EQ(obj->rect.offset.y, 100);
  EXPECT_NEAR(image->alpha, 0.5, 0.05);
}

// A scene or the driver writes the controller field: the animator stays in the state of the same
// name in the new controller, or in none when it has no such state, until a transition moves it.
TEST_F(AnimTest, ASwappedControllerIsReadByStateName) {
  animator->SetTrigger("Happy");
  frames(1);
  animator->controller.asset = &other;
  frames(1);
  EXPECT_EQ(animator->state(), "Happy");
  EXPECT_FLOAT_EQ(obj->rect.scale.x, 3);  // the other look's Happy, though it is its state 0

  animator->controller.asset = &face;
  animator->SetTrigger("Sad");
  frames(1);
  EXPECT_EQ(animator->state(), "Sad");
  animator->controller.asset = &other;  // no Sad there: nothing is applied, any-transitions still fire
  obj->rect.rotation = 0;
  frames(1);
  EXPECT_EQ(obj->rect.rotation, 0);
  animator->SetTrigger("Idle");
  frames(1);
  EXPECT_EQ(animator->state(), "Idle");
  EXPECT_FLOAT_EQ(obj->rect.offset.y, 105);
}

}  // namespace
