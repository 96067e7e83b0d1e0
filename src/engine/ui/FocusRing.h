#pragma once
// Keyboard and controller focus: which button Enter/Space would tap, moved by Tab/Shift+Tab and
// the arrows. Only buttons a finger could tap right now take focus (a tap at the button's centre
// reaches it), so a panel in front keeps focus inside itself. The order follows the screen: rows
// top to bottom, each row left to right. Nothing is focused until the player first moves focus,
// so a pointer player never sees a ring.
#include <string>
#include <vector>

#include "engine/core/Refs.h"
#include "engine/ui/Layout.h"

namespace engine {

class FocusRing {
 public:
  enum class Move { Next, Previous, Up, Down, Left, Right };

  // The buttons that can take focus now, in screen order.
  static std::vector<Object*> candidates(World& world, const Canvas& canvas);

  // Moves focus; returns the newly focused object (nullptr when nothing can take focus).
  Object* move(World& world, const Canvas& canvas, Move how);
  // The focused object while it can still take focus, else nullptr.
  Object* current(World& world, const Canvas& canvas) const;
  // The focused object as last set, without checking it (the draw pass).
  Object* shown() const { return focused_.get(); }
  void clear() { focused_ = ObjectRef(); }

  // "tab", "backtab", "up", "down", "left", "right" -> the move; false for other keys.
  static bool moveForKey(const std::string& key, Move& how);

 private:
  ObjectRef focused_;
};

}  // namespace engine
