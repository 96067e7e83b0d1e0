#pragma once
// One flying coin of a coin reward. It bursts out in a random direction, then flies to the
// coin counter (with reduced motion it stays where it appeared, then lands). The reward itself
// is credited to "Money" when it is granted; a landing coin only raises the balance label by its
// value, never past the stored balance, so a coin that never lands (the scene changed under it)
// costs the player nothing.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Refs.h"

namespace game {

class MoneyMover : public engine::Component {
 public:
  engine::ObjectRef target;
  int IncreaseValue = 1;
  float speed = 70;
  float forceVal = 1;

  // Called by name, after the burst.
  void destroyRb();

  void FirstFrame() override;
  void Update() override;

  // The label's number after a coin of `value` lands: one step up, but never past `balance`
  // (a label that reads as no number shows the balance).
  static int shownAfterLanding(const std::string& label, int value, int balance);

 private:
  void land();
  double stillUntil_ = -1;  // with reduced motion: when the still coin lands
};

}  // namespace game
