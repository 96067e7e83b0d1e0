#include "effects/CoinBody.h"

#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"

namespace game::coinbody {

namespace {
// The burst's force is written for canvas pixels; at 100 px to the metre a coin of this mass
// leaves at up to about 25 m/s: a lively burst that spreads over the panel.
constexpr float kCoinMass = 30;
}  // namespace

void add(engine::Object& o) {
  if (o.get<engine::Rigidbody2D>()) return;
  auto* body = o.add<engine::Rigidbody2D>();
  body->mass = kCoinMass;
  body->freezeRotation = true;
}

void applyForce(engine::Object& o, engine::Vec2 force) {
  // Canvas y grows downwards, physics y upwards.
  if (auto* b = o.get<engine::Rigidbody2D>()) b->AddForce({force.x, -force.y});
}

bool has(const engine::Object& o) { return o.get<engine::Rigidbody2D>() != nullptr; }

void remove(engine::Object& o) {
  if (auto* b = o.get<engine::Rigidbody2D>()) o.removeComponent(b);
}

}  // namespace game::coinbody
