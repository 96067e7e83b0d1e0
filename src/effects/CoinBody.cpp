/*
 * Puts BurstBody behind free functions on an object, so a caller need not name the component;
 * without a body, applyForce and remove do nothing.
 */
#include "effects/CoinBody.h"

#include "effects/BurstBody.h"
#include "engine/core/World.h"

namespace game::coinbody {

void add(engine::Object& o) {
  // A second add keeps the first body and its velocity.
  if (!o.get<BurstBody>()) o.add<BurstBody>();
}

void applyForce(engine::Object& o, engine::Vec2 force) {
  if (auto* b = o.get<BurstBody>()) b->AddForce(force);
}

bool has(const engine::Object& o) { return o.get<BurstBody>() != nullptr; }

void remove(engine::Object& o) {
  if (auto* b = o.get<BurstBody>()) o.removeComponent(b);
}

}  // namespace game::coinbody
