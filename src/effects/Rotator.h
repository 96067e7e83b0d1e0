#pragma once
// Turns its object steadily: a fixed step per frame, not scaled by the frame time.
#include "engine/core/Component.h"

namespace game {

class Rotator : public engine::Component {
 public:
  static constexpr float kStepDegrees = 5;
  void Update() override;
};

}  // namespace game
