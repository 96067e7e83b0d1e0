#include "effects/Rotator.h"

#include <cmath>

#include "engine/core/Object.h"

namespace game {

void Rotator::Update() {
  // The canvas measures rotation clockwise; the turn is clockwise on screen. Kept within a turn
  // so the angle never grows large enough to lose precision.
  float& r = object().rect.rotation;
  r = std::fmod(r + kStepDegrees, 360.0f);
}

}  // namespace game
