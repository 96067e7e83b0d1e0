#pragma once
// A picture in its object's rect: sprite, tint colour, alpha and a fill amount that cuts the
// picture horizontally (from the left, or the right with fillOrigin 1), vertically (from the
// bottom, or the top with fillOrigin 1) or radially (clockwise from the top).
#include "engine/core/Component.h"
#include "engine/core/Refs.h"
#include "engine/ui/Color.h"

namespace engine {

class Image : public Component {
 public:
  enum class FillMethod { None = 0, Horizontal = 1, Vertical = 2, Radial = 3 };

  SpriteRef sprite;
  Color color;
  float alpha = 1;
  FillMethod fillMethod = FillMethod::None;
  int fillOrigin = 0;
  bool raycastTarget = true;
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  // Kept within 0 to 1.
  void setFillAmount(float f);
  // The serialised field is clamped on load too.
  float fillAmount_ = 1;
};

}  // namespace engine
