#pragma once
// Short haptic pulses. Every pulse shows on the stream as "haptic KIND"; a backend may also
// rumble an attached game controller.
#include <functional>
#include <string>

#include "engine/core/Stream.h"

namespace engine {

enum class HapticKind { Selection, Soft, Success, Failure };
const char* hapticName(HapticKind k);

class Haptics {
 public:
  explicit Haptics(Stream& stream) : stream_(stream) {}
  void pulse(HapticKind kind);
  // The desktop sets a rumble for attached controllers.
  std::function<void(HapticKind)> rumble;

 private:
  Stream& stream_;
};

}  // namespace engine
