#pragma once
// A short entrance each time its object is shown: it grows from `from` of its size past full
// size to `overshoot`, then settles, in `seconds`. Panels and the emoji use it so that what
// changes on screen is seen to change. With reduced motion asked for, it shows at once.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class PopIn : public engine::Component {
 public:
  float seconds = 0.28f;
  float from = 0.7f;
  float overshoot = 1.06f;
  bool onFirstShow = true;  // off: the first showing (as the scene opens) comes without a pop

  // The scale factor `t` seconds into the entrance (1 from `seconds` on).
  float factorAt(float t) const;

  void Enabled() override;
  void Update() override;
  void Disabled() override;

 private:
  void applyFactor(float f);
  engine::Vec2 base_{1, 1};
  bool baseKnown_ = false;
  float t_ = -1;  // below 0: not popping
  bool shownBefore_ = false;
};

}  // namespace game
