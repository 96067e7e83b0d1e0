/*
 * Keeps key and pause listeners in one list and hands each event out in the order they were
 * registered, after its stream line. An entry fills one callback and leaves the other empty, so
 * both deliveries walk the same list and skip the other kind. Ids count up from 1 and are not
 * reused, so a stale id removes nothing.
 */
#include "app/AppEvents.h"

#include <algorithm>
#include <array>

#include "engine/audio/AudioDevice.h"
#include "engine/core/World.h"

namespace app {

bool AppEvents::knownKey(std::string_view name) {
  static constexpr std::array<std::string_view, 14> kKeys = {"back", "enter", "space", "1",    "2",     "m",   "f11",
                                                               "tab",  "backtab", "up", "down", "left", "right", "a"};
  return std::find(kKeys.begin(), kKeys.end(), name) != kKeys.end();
}

int AppEvents::onKey(KeyListener l) {
  listeners_.push_back({++nextId_, std::move(l), nullptr});
  return nextId_;
}

int AppEvents::onPause(PauseListener l) {
  listeners_.push_back({++nextId_, nullptr, std::move(l)});
  return nextId_;
}

void AppEvents::remove(int id) {
  std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void AppEvents::key(engine::World& world, const std::string& name) {
  world.stream().emit("key " + name);
  auto copy = listeners_;  // a listener may remove itself
  for (auto& e : copy)
    if (e.key) e.key(world, name);
}

void AppEvents::pause(engine::World& world, bool paused) {
  paused_ = paused;
  world.stream().emit(paused ? "app pause" : "app resume");
  // Sound stops while the app is away, as on a phone.
  if (auto* audio = world.service<engine::AudioDevice>()) audio->pauseAll(paused);
  // Listeners added or removed during the delivery change listeners_ only; this copy still calls
  // everyone registered when the event came.
  auto copy = listeners_;
  for (auto& e : copy)
    if (e.pause) e.pause(world, paused);
}

}  // namespace app
