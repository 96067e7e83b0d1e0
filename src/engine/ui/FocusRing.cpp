/*
 * Moves keyboard focus between buttons by where they sit on the canvas. The world's buttons are
 * filtered down to those a tap at their centre would reach, turned into canvas boxes and sorted
 * into rows; a move then steps through that list or searches it by direction. The list is rebuilt
 * on each move, so between moves only the focused object is remembered.
 */
#include "engine/ui/FocusRing.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"

namespace engine {

namespace {

struct Place {
  Object* object;
  float cx, cy, top, bottom;
};

Place placeOf(Object& o, const Canvas& canvas) {
  const WorldRect r = computeRect(o, canvas);
  return {&o, r.x + r.w / 2, r.y + r.h / 2, r.y, r.y + r.h};
}

// The cheap checks come first because pick lays out the whole tree on each call, writing every
// visited object's worldRect. Comparing its answer with the object itself rejects a button whose
// centre is covered by something else that takes taps.
bool reachable(World& world, const Canvas& canvas, Object& o) {
  if (!o.activeInTree() || !buttonTakesTaps(o) || groupAlpha(o) <= 0) return false;
  const Place p = placeOf(o, canvas);
  return pick(world, canvas, p.cx, p.cy) == &o;
}

// Two buttons share a row when their vertical spans overlap by half of the smaller one.
bool sameRow(const Place& a, const Place& b) {
  // Negative when the spans lie apart, which fails the test below. Spans 0 to 100 and 60 to 120
  // overlap by 40, over half of the smaller 60, so they share a row.
  const float overlap = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  const float smaller = std::min(a.bottom - a.top, b.bottom - b.top);
  return overlap >= smaller / 2;
}

std::vector<Place> places(World& world, const Canvas& canvas) {
  std::vector<Place> all;
  for (Component* c : world.components(world.registry().typeOf<Button>(), true))
    if (reachable(world, canvas, c->object())) all.push_back(placeOf(c->object(), canvas));
  std::stable_sort(all.begin(), all.end(), [](const Place& a, const Place& b) {
    if (sameRow(a, b)) return a.cx < b.cx;
    return a.cy < b.cy;
  });
  return all;
}

// Up and down go to the nearest row that way, then to the button there closest across; left
// and right stay in the row.
Object* nearest(const std::vector<Place>& all, const Place& from, FocusRing::Move how) {
  const bool vertical = how == FocusRing::Move::Up || how == FocusRing::Move::Down;
  Object* best = nullptr;
  float bestScore = 0;
  for (const Place& p : all) {
    // Up and down skip buttons in the same row, left and right skip those outside it; one
    // comparison covers both cases.
    if (p.object == from.object || sameRow(p, from) == vertical) continue;
    const float dx = p.cx - from.cx, dy = p.cy - from.cy;
    float along = 0, across = 0;
    switch (how) {
      case FocusRing::Move::Up: along = -dy; across = dx; break;
      case FocusRing::Move::Down: along = dy; across = dx; break;
      case FocusRing::Move::Left: along = -dx; break;
      case FocusRing::Move::Right: along = dx; break;
      default: return nullptr;
    }
    // Drops buttons behind or level with the start, so a move can't go backwards.
    if (along <= 0) continue;
    // Distance along the move weighs four times the distance across: 100 down and 300 across
    // scores 700 and beats 200 straight down, which scores 800.
    const float score = 4 * along + std::fabs(across);
    if (!best || score < bestScore) {
      best = p.object;
      bestScore = score;
    }
  }
  return best;
}

}  // namespace

std::vector<Object*> FocusRing::candidates(World& world, const Canvas& canvas) {
  std::vector<Object*> out;
  for (const Place& p : places(world, canvas)) out.push_back(p.object);
  return out;
}

Object* FocusRing::current(World& world, const Canvas& canvas) const {
  Object* o = focused_.get();
  return o && reachable(world, canvas, *o) ? o : nullptr;
}

Object* FocusRing::move(World& world, const Canvas& canvas, Move how) {
  const std::vector<Place> all = places(world, canvas);
  if (all.empty()) {
    clear();
    return nullptr;
  }
  Object* now = current(world, canvas);
  // When current gives nullptr nothing matches, since the list holds real objects, and the search
  // ends at all.end().
  auto at = std::find_if(all.begin(), all.end(), [now](const Place& p) { return p.object == now; });
  Object* next = nullptr;
  if (at == all.end()) {
    // Nothing focused yet (or it went away): start at the first, or the last going back.
    next = how == Move::Previous || how == Move::Up || how == Move::Left ? all.back().object : all.front().object;
  } else if (how == Move::Next) {
    // Next and Previous wrap around at the ends, unlike the arrows.
    next = (at + 1 == all.end() ? all.begin() : at + 1)->object;
  } else if (how == Move::Previous) {
    next = (at == all.begin() ? all.end() - 1 : at - 1)->object;
  } else {
    next = nearest(all, *at, how);
    if (!next) next = at->object;  // at the edge: stay
  }
  focused_ = ObjectRef(next);
  return next;
}

bool FocusRing::moveForKey(const std::string& key, Move& how) {
  if (key == "tab") how = Move::Next;
  else if (key == "backtab") how = Move::Previous;
  else if (key == "up") how = Move::Up;
  else if (key == "down") how = Move::Down;
  else if (key == "left") how = Move::Left;
  else if (key == "right") how = Move::Right;
  else return false;
  return true;
}

}  // namespace engine
