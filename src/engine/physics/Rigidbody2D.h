#pragma once
// A 2D physics body on its object: while it lives, the object follows the body (position and
// rotation); the body starts where the object is. Removing the component (destroying it)
// removes the body and the object stays where it was. Forces and impulses are in physics axes
// (newtons and newton-seconds, y up; see PhysicsWorld.h for the pixel scale).
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class b2Body;

namespace engine {

class PhysicsWorld;

class Rigidbody2D : public Component {
 public:
  float mass = 1;           // kg
  float drag = 0;           // linear damping, 1/s
  float angularDrag = 0.05f;
  float gravityScale = 1;
  bool isKinematic = false;  // moved only by its velocity, never by forces or gravity
  bool freezeRotation = false;

  // A force acting through the next fixed step (N, physics axes).
  void AddForce(Vec2 force);
  // A change of momentum at once (N·s, physics axes).
  void AddImpulse(Vec2 impulse);
  Vec2 velocity() const;  // m/s
  void setVelocity(Vec2 v);
  bool hasBody() const { return body_ != nullptr; }

  void Enabled() override;
  void Disabled() override;
  void Destroyed() override;

  // Used by PhysicsWorld around each advance.
  void applySettings();
  void pullFromObject();
  void pushToObject();

 private:
  void releaseBody();

  PhysicsWorld* physics_ = nullptr;
  b2Body* body_ = nullptr;
  Vec2 pendingForce_, pendingImpulse_;
  Vec2 synced_;          // canvas position the object was last given
  float syncedAngle_ = 0;  // body angle at the last sync
  bool warned_ = false;
};

}  // namespace engine
