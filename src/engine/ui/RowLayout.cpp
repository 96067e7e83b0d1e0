#include "engine/ui/RowLayout.h"

#include "engine/core/Object.h"

namespace engine {

void RowLayout::apply() {
  Object& o = object();
  const int n = static_cast<int>(o.childCount());
  const int shown = count < 0 || count > n ? n : count;
  for (int i = 0; i < n; ++i) {
    Object* c = o.child(static_cast<std::size_t>(i));
    // Laid out every frame: a flag already right is left alone.
    if (i >= shown) {
      if (c->activeSelf()) c->setActive(false);
      continue;
    }
    if (!c->activeSelf()) c->setActive(true);
    c->rect.anchorMin = c->rect.anchorMax = {0.5f, 0.5f};
    c->rect.offset.x = (static_cast<float>(i) - static_cast<float>(shown - 1) / 2.0f) * spacing;
  }
}

}  // namespace engine
