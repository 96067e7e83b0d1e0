/*
 * Advances a Box2D world in fixed steps and keeps its bodies and the components' objects in
 * agreement. The frame hook passes each frame's time to advance, which saves it up until a step is
 * due. Enabled bodies then take settings and game-made moves from their objects, the due steps
 * run, and the objects take the results back. Both passes reach the component through the pointer
 * kept in the body's user data.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {

// Box2D's iteration counts for a handful of free bodies; there are no contacts to resolve.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr double kTimeEpsilon = 1e-9;

Rigidbody2D* ownerOf(b2Body* b) { return reinterpret_cast<Rigidbody2D*>(b->GetUserData().pointer); }

}  // namespace

PhysicsWorld::PhysicsWorld() : b2_(b2Vec2(0, kDefaultGravity)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setGravity(Vec2 g) { b2_.SetGravity(b2Vec2(g.x, g.y)); }

Vec2 PhysicsWorld::gravity() const {
  const b2Vec2 g = b2_.GetGravity();
  return {g.x, g.y};
}

b2Vec2 PhysicsWorld::toPhysics(Vec2 p) { return b2Vec2(p.x / kPixelsPerMetre, -p.y / kPixelsPerMetre); }

Vec2 PhysicsWorld::toCanvas(b2Vec2 m) { return {m.x * kPixelsPerMetre, -m.y * kPixelsPerMetre}; }

b2Body* PhysicsWorld::createBody(Rigidbody2D& owner, Vec2 canvasPosition, float canvasRotationDeg) {
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position = toPhysics(canvasPosition);
  // The flipped y axis also flips the sense of turning: a canvas rotation of 90 degrees becomes
  // -pi/2.
  def.angle = -canvasRotationDeg * b2_pi / 180.0f;
  // A raw pointer: the owner must destroy its body before it goes, as Rigidbody2D::Destroyed does.
  def.userData.pointer = reinterpret_cast<uintptr_t>(&owner);
  return b2_.CreateBody(&def);
}

void PhysicsWorld::destroyBody(b2Body* body) {
  if (body) b2_.DestroyBody(body);
}

void PhysicsWorld::pullObjects(World&) {
  for (b2Body* b = b2_.GetBodyList(); b; b = b->GetNext()) {
    if (!b->IsEnabled()) continue;
    Rigidbody2D* rb = ownerOf(b);
    rb->applySettings();
    rb->pullFromObject();
  }
}

void PhysicsWorld::pushObjects(World&) {
  for (b2Body* b = b2_.GetBodyList(); b; b = b->GetNext())
    if (b->IsEnabled()) ownerOf(b)->pushToObject();
}

bool PhysicsWorld::anyAwake() const {
  for (const b2Body* b = b2_.GetBodyList(); b; b = b->GetNext())
    if (b->IsEnabled() && b->IsAwake()) return true;
  return false;
}

void PhysicsWorld::advance(World& world, double seconds) {
  pending_ += seconds;
  if (pending_ + kTimeEpsilon < kStep) return;
  // Must come before anyAwake: applySettings may deliver a held force, which wakes a sleeping
  // body.
  pullObjects(world);
  // A world at rest has nothing to step: Box2D would move nothing, yet read its clock a few
  // times per step. The steps still count.
  const bool moving = anyAwake();
  // With 0.04 s pending, two steps run and about 0.0067 s waits. The epsilon admits a sum that
  // rounding left just short of a step.
  while (pending_ + kTimeEpsilon >= kStep) {
    if (moving) b2_.Step(static_cast<float>(kStep), kVelocityIterations, kPositionIterations);
    pending_ -= kStep;
    ++steps_;
  }
  // A step admitted by the epsilon can leave a tiny negative remainder.
  if (pending_ < 0) pending_ = 0;
  pushObjects(world);
}

void attachPhysics(World& world, PhysicsWorld& physics) {
  world.setService<PhysicsWorld>(&physics);
  World* w = &world;
  PhysicsWorld* p = &physics;
  world.addFrameHook(FramePhase::LateSystems, [w, p] { p->advance(*w, w->deltaTime()); });
}

}  // namespace engine
