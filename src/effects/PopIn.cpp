#include "effects/PopIn.h"

#include <algorithm>

#include "engine/core/World.h"
#include "game/Accessibility.h"

namespace game {

namespace {
// The share of the entrance spent growing to the overshoot; the rest settles back.
constexpr float kGrowShare = 0.65f;

float easeOut(float u) { return 1 - (1 - u) * (1 - u); }
}  // namespace

float PopIn::factorAt(float t) const {
  if (seconds <= 0 || t >= seconds) return 1;
  const float u = std::max(t, 0.0f) / seconds;
  if (u < kGrowShare) return from + (overshoot - from) * easeOut(u / kGrowShare);
  return overshoot + (1 - overshoot) * easeOut((u - kGrowShare) / (1 - kGrowShare));
}

void PopIn::Enabled() {
  if (!baseKnown_) {
    base_ = object().rect.scale;
    baseKnown_ = true;
  }
  const bool first = !shownBefore_;
  shownBefore_ = true;
  if ((first && !onFirstShow) || reducedMotion(world())) return;
  t_ = 0;
  applyFactor(factorAt(0));
}

void PopIn::Update() {
  if (t_ < 0) return;
  t_ += static_cast<float>(world().deltaTime());
  applyFactor(factorAt(t_));
  if (t_ >= seconds) t_ = -1;
}

// Hidden half-way, it comes back at its own size, never stuck small.
void PopIn::Disabled() {
  if (t_ >= 0) applyFactor(1);
  t_ = -1;
}

void PopIn::applyFactor(float f) { object().rect.scale = {base_.x * f, base_.y * f}; }

}  // namespace game
