#pragma once
// A minimal ballistic body for the coin burst: mass 1, gravity 9.81 canvas units/s² downwards,
// no drag. A force is applied for one physics step (1/50 s) as a velocity change; the object's
// offset then follows the velocity every frame, scaled by the frame time.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class BurstBody : public engine::Component {
 public:
  static constexpr float kStep = 1.0f / 50.0f;
  static constexpr float kGravity = 9.81f;
  float mass = 1;
  engine::Vec2 velocity;

  void AddForce(engine::Vec2 force);
  void Update() override;
};

}  // namespace game
