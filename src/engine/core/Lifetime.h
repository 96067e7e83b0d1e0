#pragma once
#include "engine/core/Component.h"

namespace engine {

// Destroys its object once `seconds` of game time have passed since it was created (the
// length may be set right after adding it).
class Lifetime : public Component {
 public:
  double seconds = 0;
  void Created() override;
  void Update() override;

 private:
  double born_ = 0;
};

}  // namespace engine
