/*
 * Moves an object by its velocity: a force changes that velocity at once, and each frame adds
 * gravity before the offset moves.
 */
#include "effects/BurstBody.h"

#include "engine/core/World.h"

namespace game {

void BurstBody::AddForce(engine::Vec2 force) {
  // A mass of zero or below counts as 1, so the divisions below stay defined.
  const float m = mass > 0 ? mass : 1;
  velocity.x += force.x / m * kStep;
  velocity.y += force.y / m * kStep;
}

void BurstBody::Update() {
  const float dt = static_cast<float>(world().deltaTime());
  velocity.y += kGravity * dt;
  object().rect.offset.x += velocity.x * dt;
  object().rect.offset.y += velocity.y * dt;
}

}  // namespace game
