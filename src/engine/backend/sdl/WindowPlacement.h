#pragma once
// The desktop window's last size and position, kept in a small JSON file in the user's config
// folder ($XDG_CONFIG_HOME/sayitright/window.json, else ~/.config/sayitright/window.json), 0600 in
// a 0700 folder like the game's other files.
#include <string>

#include "engine/core/Log.h"

namespace engine::backend {

struct WindowPlacement {
  int x = 0, y = 0, w = 0, h = 0;
  bool valid() const { return w > 0 && h > 0; }
};

std::string defaultWindowPlacementPath();
// An absent file gives an invalid placement quietly; a damaged one is reported and ignored.
WindowPlacement loadWindowPlacement(const std::string& path, Log& log);
// False (and a logged error) when the file cannot be written.
bool saveWindowPlacement(const std::string& path, const WindowPlacement& p, Log& log);

}  // namespace engine::backend
