#include "engine/physics/Rigidbody2D.h"

#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Layout.h"

namespace engine {

namespace {

// Moves closer than this (canvas pixels) are rounding, not the game placing the object.
constexpr float kMovedByGame = 0.01f;

Canvas canvasOf(World& w) {
  const Canvas* c = w.service<Canvas>();
  return c ? *c : Canvas{};
}

}  // namespace

void Rigidbody2D::Enabled() {
  if (body_) {
    body_->SetEnabled(true);
    return;
  }
  physics_ = world().service<PhysicsWorld>();
  if (!physics_) {
    if (!warned_) world().log().error("Rigidbody2D on " + object().path() + ": this world has no physics");
    warned_ = true;
    return;
  }
  const WorldRect r = computeRect(object(), canvasOf(world()));
  synced_ = {r.pivotX, r.pivotY};
  body_ = physics_->createBody(*this, synced_, r.rotation);
  syncedAngle_ = body_->GetAngle();
  applySettings();
  if (pendingImpulse_.x != 0 || pendingImpulse_.y != 0) AddImpulse(pendingImpulse_);
  pendingImpulse_ = {};
}

void Rigidbody2D::Disabled() {
  if (body_) body_->SetEnabled(false);
}

void Rigidbody2D::Destroyed() { releaseBody(); }

void Rigidbody2D::releaseBody() {
  if (physics_ && body_) physics_->destroyBody(body_);
  body_ = nullptr;
  physics_ = nullptr;
}

void Rigidbody2D::AddForce(Vec2 force) {
  if (!body_) {
    pendingForce_.x += force.x;
    pendingForce_.y += force.y;
    return;
  }
  body_->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

void Rigidbody2D::AddImpulse(Vec2 impulse) {
  if (!body_) {
    pendingImpulse_.x += impulse.x;
    pendingImpulse_.y += impulse.y;
    return;
  }
  applySettings();  // the mass set just before counts
  body_->ApplyLinearImpulseToCenter(b2Vec2(impulse.x, impulse.y), true);
}

Vec2 Rigidbody2D::velocity() const {
  if (!body_) return {};
  const b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::setVelocity(Vec2 v) {
  if (body_) body_->SetLinearVelocity(b2Vec2(v.x, v.y));
}

void Rigidbody2D::applySettings() {
  if (!body_) return;
  const b2BodyType type = isKinematic ? b2_kinematicBody : b2_dynamicBody;
  if (body_->GetType() != type) body_->SetType(type);
  // Fixed rotation first: Box2D recomputes the mass from the fixtures when it changes, which
  // would undo the mass set below.
  body_->SetFixedRotation(freezeRotation);
  if (type == b2_dynamicBody) {
    b2MassData md;
    md.mass = mass > 0 ? mass : 1e-4f;
    md.center = b2Vec2(0, 0);
    md.I = freezeRotation ? 0 : md.mass * 0.01f;  // a small disc; nothing here applies torque yet
    if (md.mass != body_->GetMass() || md.I != body_->GetInertia()) body_->SetMassData(&md);
  }
  body_->SetLinearDamping(drag);
  body_->SetAngularDamping(angularDrag);
  body_->SetGravityScale(gravityScale);
  // A force added before the body existed acts in the first step it takes part in.
  if (pendingForce_.x != 0 || pendingForce_.y != 0) {
    body_->ApplyForceToCenter(b2Vec2(pendingForce_.x, pendingForce_.y), true);
    pendingForce_ = {};
  }
}

void Rigidbody2D::pullFromObject() {
  if (!body_) return;
  // The game placed the object itself since the last sync: the body jumps there.
  const WorldRect r = computeRect(object(), canvasOf(world()));
  if (std::fabs(r.pivotX - synced_.x) > kMovedByGame || std::fabs(r.pivotY - synced_.y) > kMovedByGame) {
    synced_ = {r.pivotX, r.pivotY};
    body_->SetTransform(PhysicsWorld::toPhysics(synced_), body_->GetAngle());
  }
}

void Rigidbody2D::pushToObject() {
  if (!body_) return;
  const Canvas canvas = canvasOf(world());
  const Vec2 p = PhysicsWorld::toCanvas(body_->GetPosition());
  moveTo(object(), p, canvas);
  synced_ = p;
  const float angle = body_->GetAngle();
  object().rect.rotation -= (angle - syncedAngle_) * 180.0f / b2_pi;
  syncedAngle_ = angle;
}

}  // namespace engine
