#include "effects/ConfettiFall.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "game/Accessibility.h"
#include "game/Objects.h"
#include "home/SoundManager.h"

namespace game {

namespace {
constexpr float kTurn = 6.2831853f;
}  // namespace

void ConfettiFall::Enabled() {
  if (shower_.empty()) makePieces();
  still_ = reducedMotion(world());
  throwShower();
  if (sound)
    if (auto* s = world().findObjectOfType<SoundManager>()) s->onConfetti();
}

void ConfettiFall::makePieces() {
  if (pieces.empty() || count <= 0) {
    world().log().error("ConfettiFall on " + object().path() + ": " + (pieces.empty() ? "pieces is empty" : "count is not above 0") +
                        "; no confetti falls");
    return;
  }
  engine::World& w = world();
  for (int i = 0; i < count; ++i) {
    engine::Object* o = w.createObject("Piece" + std::to_string(i), &object());
    o->rect.anchorMin = o->rect.anchorMax = {0, 0};
    o->rect.size = {pieceSize, pieceSize};
    auto* img = o->add<engine::Image>();
    img->sprite = pieces[static_cast<std::size_t>(i) % pieces.size()];
    img->raycastTarget = false;
    Piece p;
    p.object = o->id();
    shower_.push_back(p);
  }
}

void ConfettiFall::throwShower() {
  const engine::Canvas canvas = canvasOf(world());
  age_ = 0;
  for (Piece& p : shower_) {
    p.x = random_.range(0.0f, canvas.width);
    p.y = -random_.range(pieceSize, 3 * pieceSize);
    p.speed = random_.range(minSpeed, maxSpeed);
    p.swayAmp = random_.range(10.0f, 45.0f);
    p.swayRate = random_.range(0.6f, 1.6f);
    p.swayPhase = random_.range(0.0f, kTurn);
    p.spin = random_.range(-260.0f, 260.0f);
    p.delay = random_.range(0.0f, spread);
    // Reduced motion: the pieces lie scattered over the upper screen and stay there.
    if (still_) p.y = random_.range(0.0f, canvas.height * 0.6f);
    place(p, 0);
  }
}

void ConfettiFall::Update() {
  if (still_) return;
  age_ += static_cast<float>(world().deltaTime());
  for (const Piece& p : shower_) place(p, age_);
}

// A piece that has fallen past the bottom starts again at the top, so the shower lasts as long
// as the object is shown.
void ConfettiFall::place(const Piece& p, float age) {
  engine::Object* o = world().object(p.object);
  if (!o) return;
  const engine::Canvas canvas = canvasOf(world());
  const float falling = std::max(age - p.delay, 0.0f);
  const float drop = canvas.height + 4 * pieceSize;
  const float y = p.y + std::fmod(falling * p.speed, drop);
  const float x = p.x + p.swayAmp * std::sin(p.swayPhase + falling * p.swayRate * kTurn);
  o->rect.offset = {x, y};
  o->rect.rotation = std::fmod(falling * p.spin, 360.0f);
  // Flat on, a piece turning about its long side looks thinner: a cheap tumble.
  o->rect.scale = {1, 0.45f + 0.55f * std::fabs(std::cos(p.swayPhase + falling * p.swayRate * 2.7f))};
}

}  // namespace game
