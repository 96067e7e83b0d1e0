#pragma once
// The player's accessibility choices as the scene components read them: from the store, so a
// change in the panel applies at once everywhere.
#include "engine/core/World.h"
#include "engine/ui/Presentation.h"
#include "game/Keys.h"
#include "game/Store.h"

namespace game {

struct AccessOptions {
  int textSize = 100;  // percent: 100, 125 or 150
  bool reducedMotion = false;
  bool highContrast = false;
  bool captions = false;
  bool selfVoicing = false;
};

inline int textSizeOf(int stored) { return stored == 125 || stored == 150 ? stored : 100; }

inline AccessOptions accessOptions(engine::World& w) {
  const Prefs p(w);
  return {textSizeOf(p.getInt(keys::A11yTextSize)), p.getInt(keys::A11yReducedMotion) == 1,
          p.getInt(keys::A11yHighContrast) == 1, p.getInt(keys::A11yCaptions) == 1,
          p.getInt(keys::A11ySelfVoicing) == 1};
}

inline bool reducedMotion(engine::World& w) { return Prefs(w).getInt(keys::A11yReducedMotion) == 1; }

// Puts the stored choices into the engine's drawing and animation; the app does it every frame,
// so a change applies at once wherever it was made.
inline void applyPresentation(engine::World& w) {
  auto* shown = w.service<engine::Presentation>();
  if (!shown) return;
  const AccessOptions o = accessOptions(w);
  shown->textScale = o.textSize / 100.0f;
  shown->highContrast = o.highContrast;
  shown->reducedMotion = o.reducedMotion;
}

}  // namespace game
