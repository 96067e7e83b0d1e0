#pragma once
// The steady states of a level scene that benchmarks measure, and the way there from its
// opening: the home view, a question being typed, the answers shown, the failed panel's
// countdown, the complete panel after the coins landed.
#include <string>

#include "HeadlessGame.h"

namespace bench {

enum class Phase { Home, Typing, Answers, FailedCountdown, CompletePanel };

// Brings the level scene on screen to the phase; false with the reason when it cannot.
bool reach(HeadlessGame& g, Phase phase, std::string& why);

}  // namespace bench
