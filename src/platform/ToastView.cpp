/*
 * Shows a message, then hides its own object once the duration has passed.
 */
#include "platform/ToastView.h"

#include "engine/core/World.h"
#include "engine/ui/Text.h"

namespace game {

void ToastView::Show(const std::string& message) {
  if (engine::Object* o = label.get()) {
    if (auto* text = o->get<engine::Text>()) text->text = message;
  }
  shownAt_ = world().time();
  object().setActive(true);
}

void ToastView::Update() {
  // The tolerance keeps rounding in the time difference from holding the toast for another frame.
  if (world().time() - shownAt_ >= duration - 1e-9) object().setActive(false);
}

}  // namespace game
