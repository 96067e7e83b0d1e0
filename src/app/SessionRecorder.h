#pragma once
// A player's session in the window written down as a driver script (--record FILE): each tap,
// key and pause or resume as the command that gives it, after `frames N` that bring a replay to
// the very frame it came in. Lines are flushed as they come, so a session that ends in a crash
// still leaves its file.
#include <cstdint>
#include <fstream>
#include <string>

namespace app {

class SessionRecorder {
 public:
  // Creates the file (and its folder) with the header; false with the reason.
  bool open(const std::string& path, const std::string& header, std::string& error);
  // A command delivered in the input step of frame `frame` (frames run before it).
  void input(std::int64_t frame, const std::string& command);
  // The frames after the last input, so a replay runs as many as the session did.
  void finish(std::int64_t frames);

 private:
  void advanceTo(std::int64_t frame);
  std::ofstream out_;
  std::int64_t written_ = 0;  // frames the file has run so far
};

}  // namespace app
