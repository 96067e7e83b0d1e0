#pragma once
// The win's confetti: pieces that fall from above the screen, swaying and turning as they go,
// for as long as the object is shown. Each showing throws a fresh shower (with the confetti
// sound). The pieces use their own random numbers, so the game's random draws (voices, coins)
// stay what they would be without the confetti. With reduced motion asked for, the pieces lie
// still, scattered over the upper screen.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Refs.h"

namespace game {

class ConfettiFall : public engine::Component {
 public:
  std::vector<engine::SpriteRef> pieces;
  int count = 72;
  float pieceSize = 40;
  float minSpeed = 500;  // canvas px per second
  float maxSpeed = 900;
  float spread = 0.6f;   // seconds over which the pieces enter at the top
  bool sound = true;

  struct Piece {
    engine::ObjectId object = 0;
    float x = 0, y = 0;   // pivot on the canvas
    float speed = 0;
    float swayAmp = 0, swayRate = 0, swayPhase = 0;
    float spin = 0;       // degrees per second
    float delay = 0;      // seconds before it starts to fall
  };
  const std::vector<Piece>& shower() const { return shower_; }

  void Enabled() override;
  void Update() override;

 private:
  void makePieces();
  void throwShower();
  void place(const Piece& p, float age);
  std::vector<Piece> shower_;
  engine::Random random_{0xC0FFEEu};
  float age_ = 0;
  bool still_ = false;
};

}  // namespace game
