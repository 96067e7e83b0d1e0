/*
 * Writes each pulse to the stream, such as "haptic soft", then passes it to the rumble callback if
 * one is set.
 */
#include "engine/device/Haptics.h"

namespace engine {

const char* hapticName(HapticKind k) {
  switch (k) {
    case HapticKind::Selection: return "selection";
    case HapticKind::Soft: return "soft";
    case HapticKind::Success: return "success";
    case HapticKind::Failure: return "failure";
  }
  return "?";
}

void Haptics::pulse(HapticKind kind) {
  stream_.emit(std::string("haptic ") + hapticName(kind));
  if (rumble) rumble(kind);
}

}  // namespace engine
