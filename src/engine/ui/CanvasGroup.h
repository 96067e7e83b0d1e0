#pragma once
#include "engine/core/Component.h"

namespace engine {

// Fades and gates a whole panel: alpha multiplies every picture and label below it;
// interactable false makes its buttons refuse taps; blocksRaycasts false lets taps through.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

}  // namespace engine
