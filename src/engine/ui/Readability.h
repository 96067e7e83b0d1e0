#pragma once
// How labels are to be drawn for the player reading them: larger text and a high-contrast look.
// The runtime holds one per run (a world service); the game sets it from the player's choices.
// The defaults draw every label as its scene says.
namespace engine {

struct Readability {
  float textScale = 1;        // 1, 1.25 or 1.5: multiplies every label's font size
  bool highContrast = false;  // labels in black on light or white on dark, with a full outline
};

}  // namespace engine
