#pragma once
// Writes the current frame, drawn as the player would see it, to a PNG. The renderer provides
// one (App::setFrameCapture); without it `screenshot` and --screenshot-on-fail say so.
#include <string>

namespace app {

class FrameCapture {
 public:
  virtual ~FrameCapture() = default;
  // True once the file is written; otherwise false with the reason in `error`.
  virtual bool capture(const std::string& path, std::string& error) = 0;
};

}  // namespace app
