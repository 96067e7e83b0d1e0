#include "effects/MoneyMover.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "effects/CoinBody.h"
#include "engine/core/World.h"
#include "engine/device/AppServices.h"
#include "engine/ui/Layout.h"
#include "game/Accessibility.h"
#include "game/Keys.h"
#include "game/Objects.h"
#include "game/Store.h"
#include "home/SoundManager.h"
#include "results/GameUI.h"

namespace game {

namespace {
constexpr float kForceScale = 100000;
constexpr float kLandingDistance = 10;
constexpr double kStillExtra = 0.3;
}  // namespace

void MoneyMover::FirstFrame() {
  engine::World& w = world();
  const auto* app = w.service<engine::AppServices>();
  const int width = app ? app->screenWidth : 1080;
  // Wider screens get a faster, stronger coin; exactly 2000 keeps what the template says.
  if (width > 2000) {
    speed = 300;
    forceVal = 2;
  } else if (width < 2000) {
    speed = 120;
    forceVal = 1;
  }
  engine::Random& rnd = w.random();
  const float x = rnd.range(-1.0f, 0.5f);
  const float y = rnd.range(0.0f, 1.0f);
  const float r = rnd.range(0.1f, 0.5f);
  const float k = r * forceVal * kForceScale;
  const float burst = rnd.range(0.2f, 0.5f);
  // Held still, the coin shows where it appeared for about as long as a burst and a flight take,
  // then lands; the draws above are made all the same, so every later random pick (voices,
  // reactions) stays what it would have been.
  if (reducedMotion(w)) {
    stillUntil_ = w.time() + burst + kStillExtra;
    return;
  }
  coinbody::add(object());
  // Upwards on the screen is negative y on the canvas.
  coinbody::applyForce(object(), {x * k, -y * k});
  invoke("destroyRb", burst);
}

void MoneyMover::destroyRb() { coinbody::remove(object()); }

void MoneyMover::Update() {
  if (coinbody::has(object())) return;  // the burst is still flying on its body
  if (stillUntil_ >= 0) {
    if (world().time() >= stillUntil_) land();
    return;
  }
  engine::Object* to = target.get();
  if (!to) {
    // Nowhere to fly: show the step at once rather than leave a coin hanging.
    land();
    return;
  }
  const engine::Canvas canvas = canvasOf(world());
  const engine::Vec2 here = engine::canvasPosition(object(), canvas);
  const engine::Vec2 there = engine::canvasPosition(*to, canvas);
  const float dx = there.x - here.x, dy = there.y - here.y;
  const float dist = std::sqrt(dx * dx + dy * dy);
  engine::Vec2 next = there;
  if (dist > speed && dist > 0) next = {here.x + dx / dist * speed, here.y + dy / dist * speed};
  engine::moveTo(object(), next, canvas);
  object().rect.z = 0;
  const float rx = there.x - next.x, ry = there.y - next.y;
  if (std::sqrt(rx * rx + ry * ry) < kLandingDistance) land();
}

void MoneyMover::land() {
  engine::World& w = world();
  if (auto* ui = w.findObjectOfType<GameUI>())
    if (auto* label = ui->TotalRV.get())
      label->text = std::to_string(shownAfterLanding(label->text, IncreaseValue, Prefs(w).getInt(keys::Money)));
  if (auto* s = w.findObjectOfType<SoundManager>()) s->onCoin();
  object().destroy();
}

int MoneyMover::shownAfterLanding(const std::string& label, int value, int balance) {
  int shown = 0;
  const char* b = label.data();
  const char* e = b + label.size();
  auto [p, ec] = std::from_chars(b, e, shown);
  if (ec != std::errc() || p != e || label.empty()) return balance;
  const long long raised = static_cast<long long>(shown) + std::max(value, 0);
  return static_cast<int>(std::min<long long>(raised, balance));
}

}  // namespace game
