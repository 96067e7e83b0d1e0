#pragma once
// How the game is shown to the player: larger text, a high-contrast look, and motion held
// still. The runtime holds one per run (a world service); the game sets it from the player's
// choices. The defaults show everything as the scenes say.
namespace engine {

struct Presentation {
  float textScale = 1;         // 1, 1.25 or 1.5: multiplies every label's font size
  bool highContrast = false;   // labels in black on light or white on dark, with an outline
  bool reducedMotion = false;  // animators leave out moves, scales and turns
};

}  // namespace engine
