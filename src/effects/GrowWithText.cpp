/*
 * Records the rect at creation and works out size and offset from that record whenever the text
 * scale changes, so repeated changes don't add up.
 */
#include "effects/GrowWithText.h"

#include "engine/core/World.h"
#include "engine/ui/Presentation.h"

namespace game {

void GrowWithText::Created() {
  size_ = object().rect.size;
  offset_ = object().rect.offset;
  Update();
}

void GrowWithText::Update() {
  const auto* shown = world().service<engine::Presentation>();
  const float scale = shown ? shown->textScale : 1;
  // applied_ starts at -1, so the call from Created gets through even at scale 1.
  if (scale == applied_) return;
  applied_ = scale;
  const float k = (scale - 1) / 0.5f;  // 0 at 100 %, 1 at 150 %
  object().rect.size = {size_.x + width * k, size_.y + height * k};
  object().rect.offset = {offset_.x + x * k, offset_.y + y * k};
}

}  // namespace game
