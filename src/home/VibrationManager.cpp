/*
 * Gives each public method its own haptic kind and sends it through pulse, which alone checks the
 * setting.
 */
#include "home/VibrationManager.h"

#include "game/Keys.h"
#include "game/Store.h"

namespace game {

void VibrationManager::pulse(engine::HapticKind kind) {
  if (Prefs(world()).getInt(keys::Haptic) != 1) return;
  // Without a haptics service the pulse is dropped silently.
  if (auto* h = world().service<engine::Haptics>()) h->pulse(kind);
}

void VibrationManager::OnButton() { pulse(engine::HapticKind::Selection); }
void VibrationManager::OnTrueandFalse() { pulse(engine::HapticKind::Soft); }
void VibrationManager::OnSuccess() { pulse(engine::HapticKind::Success); }
void VibrationManager::OnFailed() { pulse(engine::HapticKind::Failure); }

}  // namespace game
