#pragma once
// The desktop player: a resizable window showing the 1080x1920 canvas letterboxed, the game's
// frames at a fixed step of game time, mouse and touch as a finger, keys handed to the app.
//
// Loop: real time is accumulated (at most 0.1 s per pass, so a stall slows the game down rather
// than skipping logic) and spent in World::frame() steps of the world's step (1/60 s); then one
// draw and present. Presents are held to the target frame rate (the game's, else `fps`), with
// vsync where the driver has it.
// Input: the first finger or the left mouse button presses a button, and releasing over the
// same button taps it (engine::pick, engine::tap, queued for the next frame). SDL reports a
// touch as a mouse too; only the mouse events are used, so a touch counts once. The cursor is a
// hand over buttons that take taps.
// Keys: Esc and Android back -> "back", Return -> "enter", Space -> "space", 1, 2, M -> "1",
// "2", "m", F11 -> "f11" (F11 also toggles fullscreen), Tab / Shift+Tab -> "tab" / "backtab",
// the arrows -> "up", "down", "left", "right", A -> "a". A game controller's d-pad gives the arrows, A
// "enter", B "back", Start "space", the shoulders "backtab" / "tab". F5 calls onReload when it is
// set. Focus lost or minimised -> onApp("pause"),
// back -> onApp("resume"); sound pauses with it.
// Video drivers: SDL_VIDEODRIVER, when the user sets it, is taken as it is (offscreen included).
// Otherwise only the drivers the environment names are tried (x11 for DISPLAY, wayland for
// WAYLAND_DISPLAY), so a display that does not answer is no display rather than an invisible
// offscreen window. With no display it prints one line suggesting --headless and returns 1.
// Sound: ALSA's own lines on standard error are silenced; a missing sound device is one line
// there ("sayitright: no sound device: ...; playing without sound") and one info line in the log.
#include <functional>
#include <string>

#include "engine/Runtime.h"

namespace engine::backend {

struct DesktopOptions {
  std::string title = "Say It Right";
  int fps = 60;                  // frame cap when the game sets no target frame rate (0: none)
  bool vsync = true;
  bool softwareRenderer = false;  // SDL's software renderer, as headless uses
  bool audio = true;              // open the sound device (silent when there is none)
  // Say on standard error, once, that there is no sound device (off when the terminal is to
  // show no line, or shows the log's own line for it).
  bool soundNote = true;
  // Where the window's size and position are remembered ("": the user's config folder).
  std::string placementFile;
  // Where rasterised sprites are kept between runs; empty: $XDG_CACHE_HOME/sayitright/sprites
  // (~/.cache/... without it).
  std::string spriteCacheFolder;
  std::function<void(const std::string& key)> onKey;
  std::function<void(const std::string& event)> onApp;  // "pause" / "resume"
  // Asked once per pass; false closes the window (null: run until the window is closed).
  std::function<bool()> keepRunning;
  // For frames someone else runs: the player's mouse, keys and focus changes are passed on all
  // the same (a recording of the player), through onKey, onApp and onTap.
  bool passInput = false;
  // When set, a player's tap reaches it in the frame's input step instead of being tapped.
  std::function<void(engine::Object&)> onTap;
  // F5 (a designer's reload of the data by hand); null: F5 does nothing.
  std::function<void()> onReload;
};

// Whether the environment names a display: false, with the reason, when DISPLAY,
// WAYLAND_DISPLAY and SDL_VIDEODRIVER are all unset (the window cannot be had at all).
bool displayNamed(std::string& why);
// The one line on standard error for a window that cannot be shown, pointing to --headless.
// The caller's exit status is then 1.
void reportNoWindow(const std::string& why);

// Runs until the window closes; 0 then, 1 when no window could be opened.
int runDesktop(Runtime& runtime, const DesktopOptions& options, std::function<void()> afterFrame);

// Shows the world's latest frame when its time comes (each frame one world step of real time
// after the one before), handling the window's own events; false once the window was closed.
using ShowFrame = std::function<bool()>;
// For frames someone else runs (a script watched in the window): opens the window as
// runDesktop does, but passes on no mouse, key or focus event (the frames stay those of the
// headless run), and calls `run` with the way to show each frame. Returns what `run` returns,
// or 1 when no window could be opened (then `run` is not called).
int runShowingFrames(Runtime& runtime, const DesktopOptions& options, const std::function<int(const ShowFrame&)>& run);

}  // namespace engine::backend
