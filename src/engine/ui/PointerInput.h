#pragma once
// One finger on the canvas (the mouse counts as one): a press shows its button pressed while
// the finger stays on it; a release over the same button taps it (queued for the next frame's
// input phase, so the tap runs where a frame expects it).
#include <functional>

#include "engine/core/Refs.h"

namespace engine {

class World;
struct Canvas;

class PointerInput {
 public:
  void down(World& world, const Canvas& canvas, float x, float y);
  void move(World& world, const Canvas& canvas, float x, float y);
  // True when a tap was queued.
  bool up(World& world, const Canvas& canvas, float x, float y);
  // Forgets the press without touching the world (the world may be gone: a restart).
  void forget() { pressed_ = ObjectRef(); }
  // When set, a tap reaches `onTap` in the input step instead of being tapped here (a recording
  // writes it down and taps it itself).
  void setTapHandler(std::function<void(Object&)> onTap) { onTap_ = std::move(onTap); }
  bool holding() const { return holding_; }

  // Whether a tap at (x, y) would reach a button that takes taps (the hand cursor).
  static bool overTappable(World& world, const Canvas& canvas, float x, float y);

 private:
  void show(bool pressed);
  ObjectRef pressed_;
  bool holding_ = false;
  std::function<void(Object&)> onTap_;
};

}  // namespace engine
