#pragma once
// The flying coin's physics body: the only place MoneyMover touches physics. Forces and
// positions are in canvas units with y growing downwards. Until the engine's 2D physics is in
// this build, the body is a BurstBody: one force taken as an impulse over one physics step of
// 1/50 s, then a plain ballistic flight under gravity.
#include "engine/core/Object.h"

namespace game::coinbody {

void add(engine::Object& o);
void applyForce(engine::Object& o, engine::Vec2 force);
bool has(const engine::Object& o);
// Takes effect at once for has(); the component itself goes at the end of the frame.
void remove(engine::Object& o);

}  // namespace game::coinbody
