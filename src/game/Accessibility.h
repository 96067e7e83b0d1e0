#pragma once
// The player's accessibility choices as the scene components read them: from the store, so a
// change in the panel applies at once everywhere.
#include <cstdint>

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

// Puts the stored choices into the engine's drawing and animation.
inline void applyPresentation(engine::World& w) {
  auto* shown = w.service<engine::Presentation>();
  if (!shown) return;
  const AccessOptions o = accessOptions(w);
  shown->textScale = o.textSize / 100.0f;
  shown->highContrast = o.highContrast;
  shown->reducedMotion = o.reducedMotion;
}

// applyPresentation for every frame: the app runs it each frame so a change applies at once
// wherever it was made, and it reads the store again only when the store moved on.
class PresentationFollower {
 public:
  void operator()(engine::World& w) {
    const auto* store = w.service<engine::PreferenceStore>();
    const std::uint64_t revision = store ? store->revision() : 0;
    if (applied_ && store == store_ && revision == revision_) return;
    applied_ = true;
    store_ = store;
    revision_ = revision;
    applyPresentation(w);
  }

 private:
  bool applied_ = false;
  const engine::PreferenceStore* store_ = nullptr;
  std::uint64_t revision_ = 0;
};

}  // namespace game
