/*
 * Simulates the SDK by settling each initialisation through finish(): at once for Ok and Fail,
 * later from completePendingInit() for Pending, with the success flag updated before the callback
 * runs.
 */
#include "platform/social/SimulatedSocial.h"

#include <utility>

namespace game::sim {

void SimulatedSocial::initialise(InitCallback onInitComplete, HideCallback onHideGame,
                                 std::optional<std::string> authResponse) {
  ++initCalls_;
  lastHadHide_ = static_cast<bool>(onHideGame);
  lastHadAuth_ = authResponse.has_value();
  switch (nextOutcome_) {
    case InitOutcome::Ok: finish(std::move(onInitComplete), true); break;
    case InitOutcome::Fail: finish(std::move(onInitComplete), false); break;
    case InitOutcome::Pending: pending_ = std::move(onInitComplete); break;
  }
}

void SimulatedSocial::completePendingInit(bool ok) {
  if (!pending_) return;
  // Moved out and cleared first, so a callback that starts another pending initialisation does not
  // have its new callback wiped.
  InitCallback callback = std::move(pending_);
  pending_ = nullptr;
  finish(std::move(callback), ok);
}

void SimulatedSocial::finish(InitCallback callback, bool ok) {
  initialised_ = initialised_ || ok;  // a failed retry does not undo an earlier success
  if (callback) callback();
}

void SimulatedSocial::reportActivation() {
  ++activations_;
  if (listener_) listener_();
}

}  // namespace game::sim
