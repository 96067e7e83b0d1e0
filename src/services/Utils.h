#pragma once
#include <cstdint>

#include "engine/core/World.h"

namespace game {

struct Utils {
  // Milliseconds since the Unix epoch by the engine's clock: game time headless, so a scripted
  // run's records repeat; the real time in a window.
  static std::int64_t GetTimeStamp(const engine::World& world) { return world.timeStampMs(); }
};

}  // namespace game
