/*
 * Fits a canvas into an output of another shape and maps output points back through the same box
 * and scale.
 */
#include "engine/backend/Letterbox.h"

#include <cmath>

namespace engine::backend {

Letterbox letterbox(int outputW, int outputH, float canvasW, float canvasH) {
  Letterbox b;
  // An empty output or canvas returns the default box, which has no area, and avoids dividing by
  // zero.
  if (outputW <= 0 || outputH <= 0 || canvasW <= 0 || canvasH <= 0) return b;
  const float want = canvasW / canvasH, real = static_cast<float>(outputW) / static_cast<float>(outputH);
  if (std::fabs(want - real) < 0.0001f) {
    b.scale = outputW / canvasW;
    b.w = outputW;
    b.h = outputH;
  } else if (want > real) {  // wider canvas: bars above and below
    b.scale = outputW / canvasW;
    b.w = outputW;
    b.h = static_cast<int>(std::floor(canvasH * b.scale));
    b.y = (outputH - b.h) / 2;
  } else {  // taller canvas: bars left and right
    b.scale = outputH / canvasH;
    b.h = outputH;
    // An 800x600 canvas in 1920x1200 gets scale 2, width 1600 and x = (1920 - 1600) / 2 = 160.
    b.w = static_cast<int>(std::floor(canvasW * b.scale));
    b.x = (outputW - b.w) / 2;
  }
  return b;
}

bool outputToCanvas(const Letterbox& box, float px, float py, float& cx, float& cy) {
  if (box.scale <= 0) return false;
  cx = (px - box.x) / box.scale;
  cy = (py - box.y) / box.scale;
  return px >= box.x && py >= box.y && px < box.x + box.w && py < box.y + box.h;
}

}  // namespace engine::backend
