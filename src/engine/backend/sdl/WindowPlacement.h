#pragma once
// The desktop window's last size and position, kept in a small JSON file in the user's config
// folder ($XDG_CONFIG_HOME/sayitright/window.json, else ~/.config/sayitright/window.json), 0600 in
// a 0700 folder like the game's other files, and the sums that size a first window. Nothing here
// needs a display.
//
// x and y are the top-left corner of the window's frame (its title bar and borders), which is
// what a window manager places when a window asks for a position; width and height are the
// drawing area's. A window asked for at the drawing area's corner would land one title bar
// lower on every launch.
#include <string>
#include <vector>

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

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};
// Whether at least `margin` pixels each way of the placement lie on one of the displays: a
// window remembered on a screen that is gone would open where nobody can see or grab it.
bool onSomeDisplay(const WindowPlacement& p, const std::vector<Rect>& displays, int margin = 64);

struct WindowSize {
  int w = 0, h = 0;
};
// Pixels per point for a video driver whose window sizes are pixels (X11): GDK_SCALE when it is
// a number from 1 to 8, else the display's vertical dpi over 96 in half steps (0 dpi: unknown),
// never below 1.
double displayScale(const char* gdkScale, float verticalDpi);
// The first window when none is remembered: 9:16, 960 points tall, at most 92% of the usable
// height (room for a title bar and a panel), in whole multiples of 16 so the shape is exact.
WindowSize firstWindowSize(int usableHeight, double scale);
// The smallest the window may be made: a quarter of the canvas at 1 point a pixel (270x480
// points), never more than the first window.
WindowSize minimumWindowSize(double scale, WindowSize first);

}  // namespace engine::backend
