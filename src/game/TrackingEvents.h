#pragma once
// The names of the tracking events the game sends (TrackingManager::SendEvent, with the level's
// name as the value). The index is the level sequence's index of the level played.
#include <string>

namespace game::events {

// A level starts: level_attempts_<index>.
inline std::string levelAttempts(int index) { return "level_attempts_" + std::to_string(index); }
// The same for a level whose row in the level table numbers its attempts:
// level_attempts<level>_<index>.
inline std::string numberedLevelAttempts(int level, int index) {
  return "level_attempts" + std::to_string(level) + "_" + std::to_string(index);
}
// A level is won: completed_level_<index>.
inline std::string completedLevel(int index) { return "completed_level_" + std::to_string(index); }

}  // namespace game::events
