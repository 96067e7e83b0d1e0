#pragma once
// Rect layout and picking on the logical canvas (1080x1920 unless the app says otherwise).
#include "engine/core/Object.h"

namespace engine {

class World;

struct Canvas {
  float width = 1080, height = 1920;
};

// Computes worldRect of every object active in the tree (the draw pass calls it).
void layoutAll(World& world, const Canvas& canvas);
// The rect of one object, from its parents' rects (queries between draws).
WorldRect computeRect(const Object& o, const Canvas& canvas);
// The pivot point of the object on the canvas, and a move that puts it at p.
Vec2 canvasPosition(const Object& o, const Canvas& canvas);
void moveTo(Object& o, Vec2 p, const Canvas& canvas);
// The object a tap at canvas point (x, y) reaches: the topmost picture or label that takes
// taps decides; returns the button object above it, or nullptr (also when a panel in front
// without a button takes the tap).
Object* pick(World& world, const Canvas& canvas, float x, float y);
// The effective alpha of an object: its groups' alphas multiplied.
float groupAlpha(const Object& o);

}  // namespace engine
