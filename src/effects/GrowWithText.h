#pragma once
// Lets a box follow the player's text size: at 150 % its rect's size and offset change by the
// deltas given (half of them at 125 %), at 100 % it is as the scene made it. For a bubble that
// must grow with its text, or a label that must leave room for a mark beside larger text.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class GrowWithText : public engine::Component {
 public:
  float width = 0;  // deltas at 150 %, canvas pixels
  float height = 0;
  float x = 0;
  float y = 0;

  void Created() override;
  void Update() override;

 private:
  engine::Vec2 size_, offset_;
  float applied_ = -1;
};

}  // namespace game
