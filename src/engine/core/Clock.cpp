/*
 * Gives time stamps from game time or the system clock, and measures durations on the steady
 * clock, which setting the system time does not move.
 */
#include "engine/core/Clock.h"

#include <chrono>
#include <cmath>

namespace engine {

std::int64_t Clock::unixMillis(double gameTime) const {
  if (source_ == Source::Real) {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }
  // Rounded, not cut: 0.0166 s adds 17 ms.
  return kGameEpochMs + std::llround(gameTime * 1000.0);
}

double Clock::elapsedRealMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace engine
