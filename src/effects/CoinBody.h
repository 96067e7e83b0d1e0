#pragma once
// The flying coin's physics body (a Rigidbody2D): the only place MoneyMover touches physics.
// Forces are given in canvas axes, y growing downwards.
#include "engine/core/Object.h"

namespace game::coinbody {

void add(engine::Object& o);
void applyForce(engine::Object& o, engine::Vec2 force);
bool has(const engine::Object& o);
// Takes effect at once for has(); the component itself goes at the end of the frame.
void remove(engine::Object& o);

}  // namespace game::coinbody
