#pragma once
// A social SDK for the desktop and the driver. Each initialisation ends as the next outcome
// says: ok and fail at once (the completion callback runs inside initialise), pending only when
// completePendingInit() is called.
#include <functional>
#include <optional>
#include <string>

#include "platform/social/SocialSdk.h"

namespace game::sim {

enum class InitOutcome { Ok, Fail, Pending };

class SimulatedSocial final : public social::Sdk {
 public:
  void initialise(InitCallback onInitComplete, HideCallback onHideGame,
                  std::optional<std::string> authResponse) override;
  bool isInitialised() const override { return initialised_; }
  void reportActivation() override;

  void setNextInitOutcome(InitOutcome outcome) { nextOutcome_ = outcome; }
  // Ends a pending initialisation; does nothing when none is pending.
  void completePendingInit(bool ok);
  bool initPending() const { return static_cast<bool>(pending_); }

  // Heard on every activation (the driver prints "social activate").
  void setActivationListener(std::function<void()> listener) { listener_ = std::move(listener); }

  int initCalls() const { return initCalls_; }
  // Whether the last initialise came with a hide callback or an authorisation response.
  bool lastInitHadHideCallback() const { return lastHadHide_; }
  bool lastInitHadAuthResponse() const { return lastHadAuth_; }
  int activations() const { return activations_; }

 private:
  void finish(InitCallback callback, bool ok);

  InitOutcome nextOutcome_ = InitOutcome::Ok;
  InitCallback pending_;
  std::function<void()> listener_;
  bool initialised_ = false;
  bool lastHadHide_ = false;
  bool lastHadAuth_ = false;
  int initCalls_ = 0;
  int activations_ = 0;
};

}  // namespace game::sim
