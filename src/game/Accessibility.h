#pragma once
// The player's accessibility choices as the scene components read them: from the store, so a
// change in the panel applies at once everywhere.
#include "engine/core/World.h"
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

}  // namespace game
