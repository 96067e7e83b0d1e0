#pragma once
// Lets keys press a button: the same tap a finger gives, so sound, haptics and the rules stay
// the same. When several bound buttons could take a key, the one drawn on top (last in tree
// order) does, so Esc closes the panel in front before anything behind it.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class KeyBinding : public Component {
 public:
  std::vector<std::string> keys;  // "back", "enter", "space", "1", "2", ...
};

// Taps the topmost button bound to `key` that takes taps now; false when none did.
bool pressKey(World& world, const std::string& key);

}  // namespace engine
