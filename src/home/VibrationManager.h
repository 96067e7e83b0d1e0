#pragma once
// Haptic pulses, given only when "Haptic" is exactly 1.
#include "engine/core/Component.h"
#include "engine/device/Haptics.h"

namespace game {

class VibrationManager : public engine::Component {
 public:
  void OnButton();
  void OnTrueandFalse();
  void OnSuccess();
  void OnFailed();

 private:
  void pulse(engine::HapticKind kind);
};

}  // namespace game
