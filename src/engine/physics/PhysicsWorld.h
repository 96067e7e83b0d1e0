#pragma once
// The 2D physics of one World, on Box2D. Bodies live in metres with y up; the canvas is in
// pixels with y down. 100 canvas pixels make one metre:
//   physics.x =  canvas.x / 100        canvas.x =  physics.x * 100
//   physics.y = -canvas.y / 100        canvas.y = -physics.y * 100
// Angles: physics counter-clockwise in radians, canvas rotation clockwise in degrees.
// The world runs fixed steps of 1/60 s of game time from the LateSystems phase of each frame
// (the Runtime installs the hook), then moves each body's object to where its body is.
#include <memory>

#include <box2d/box2d.h>

#include "engine/core/Object.h"

namespace engine {

class World;
class Rigidbody2D;

class PhysicsWorld {
 public:
  static constexpr float kPixelsPerMetre = 100;
  static constexpr double kStep = 1.0 / 60.0;
  static constexpr float kDefaultGravity = -9.81f;  // m/s², physics y (down on screen)

  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Gravity in physics axes (m/s², y up).
  void setGravity(Vec2 g);
  Vec2 gravity() const;

  // Runs the fixed steps that `seconds` of game time make due (left-over time waits for the
  // next call) and syncs the objects. The frame hook calls it with the world's step.
  void advance(World& world, double seconds);
  int stepsRun() const { return steps_; }

  static b2Vec2 toPhysics(Vec2 canvasPixels);
  static Vec2 toCanvas(b2Vec2 metres);

  // Used by Rigidbody2D.
  b2Body* createBody(Rigidbody2D& owner, Vec2 canvasPosition, float canvasRotationDeg);
  void destroyBody(b2Body* body);
  int bodyCount() const { return b2_.GetBodyCount(); }

 private:
  void pullObjects(World& world);
  bool anyAwake() const;
  void pushObjects(World& world);

  b2World b2_;
  double pending_ = 0;
  int steps_ = 0;
};

// Installs the physics step on `world` (FramePhase::LateSystems) and makes `physics` its
// service. The caller keeps `physics` alive as long as the world.
void attachPhysics(World& world, PhysicsWorld& physics);

}  // namespace engine
