#pragma once
// Writes the current frame, drawn as the player would see it, to a PNG. The offscreen renderer
// provides it (App::setFrameCapture); without one `screenshot` and --screenshot-on-fail say so.
#include "engine/backend/FrameCapture.h"

namespace app {
using FrameCapture = engine::FrameCapture;
}  // namespace app
