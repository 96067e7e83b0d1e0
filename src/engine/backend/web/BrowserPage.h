#pragma once
// The game in a browser page: the canvas element "#canvas" sized to the page and drawn at the
// device pixel ratio, the 1080x1920 canvas letterboxed in it, the frames run on the browser's
// animation frames (one loop, no thread): each browser frame spends the real time since the last
// one (at most 0.1 s) in world steps, then draws once.
// Input: mouse and touch as one finger (SDL reports a touch as the mouse too; only the mouse
// events are used), keys as on the desktop. Sound: browsers start audio only after a gesture,
// so the sound device opens at the first press or key; until then the game plays silently.
// The page hidden is the app going to the background (onApp("pause")), shown again is "resume".
#include <functional>
#include <string>

#include "engine/Runtime.h"

namespace engine::backend {

struct PageOptions {
  std::function<void(const std::string& key)> onKey;
  std::function<void(const std::string& event)> onApp;  // "pause" / "resume"
  // After each browser frame's steps and draw (the page persists the store's changes there).
  std::function<void()> afterFrame;
};

// Opens the canvas and hands the loop to the browser; returns at once, true, with the loop
// running for as long as the page lives. False, with the reason, when no canvas can be had.
bool runInPage(Runtime& runtime, PageOptions options, std::string& error);

}  // namespace engine::backend
