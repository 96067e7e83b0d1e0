#pragma once
// Writes the current frame, drawn as the player would see it, to a PNG. The same contract as
// the app's frame capture: true once the file is written, otherwise false with the reason.
#include <string>

#include "engine/backend/Picture.h"

namespace engine {

class FrameCapture {
 public:
  virtual ~FrameCapture() = default;
  virtual bool capture(const std::string& path, std::string& error) = 0;
  // The current frame drawn into `out` (canvas size), for comparing with a golden picture.
  virtual bool grab(Picture& out, std::string& error) = 0;
};

}  // namespace engine
