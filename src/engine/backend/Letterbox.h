#pragma once
// Where the logical canvas lands in a window of another shape: scaled to fit, centred, with
// bars on the two other sides. The same sums as SDL_RenderSetLogicalSize (no integer scaling),
// so rasterising at `scale` matches what SDL draws.
namespace engine::backend {

struct Letterbox {
  int x = 0, y = 0, w = 0, h = 0;  // the canvas area, in output pixels
  float scale = 1;                 // output pixels per canvas pixel
};

Letterbox letterbox(int outputW, int outputH, float canvasW, float canvasH);

// A point of the output (pixels) on the canvas; false outside the canvas area.
bool outputToCanvas(const Letterbox& box, float px, float py, float& cx, float& cy);

}  // namespace engine::backend
