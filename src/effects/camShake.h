#pragma once
// Shakes its object (the camera) for a moment. Only every fourth frame jolts the object and
// counts time, so a shake lasts about four times its duration. Magnitudes are in scene units of
// 100 canvas pixels. Overlapping shakes share the position from before the first of them, and a
// shake cut short by deactivation still puts the object back.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Sequence.h"

namespace game {

class camShake : public engine::Component {
 public:
  static constexpr float kPixelsPerUnit = 100;
  int i = 0;  // frame counter, kept across shakes

  // Bound in the scene: a short, light shake.
  void Shakeit();
  // The shake itself; start it with startSequence(shake.Shake(d, m)).
  engine::Sequence Shake(float duration, float magnitude);

  void Disabled() override;

 private:
  int running_ = 0;
  engine::Vec2 origin_;
};

}  // namespace game
