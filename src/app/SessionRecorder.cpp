/*
 * Keeps a script's frame count, written_, in step with the session: each input first writes the
 * frames still missing, then its command. Call open first, then input with frame numbers that
 * never go down, then finish.
 */
#include "app/SessionRecorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "app/DriverScript.h"

namespace app {

namespace {
// What one `frames` line may ask for (the driver's own limit).
constexpr std::int64_t kMaxFramesALine = 10'000'000;
}  // namespace

bool SessionRecorder::open(const std::string& path, const std::string& header, std::string& error) {
  namespace fs = std::filesystem;
  // The folder's error is not reported itself; opening the file then fails and gives the reason.
  std::error_code ec;
  const fs::path folder = fs::path(path).parent_path();
  if (!folder.empty()) fs::create_directories(folder, ec);
  out_.open(path, std::ios::binary | std::ios::trunc);
  if (!out_) {
    error = "cannot write " + echo(path) + ": " + std::strerror(errno);
    return false;
  }
  out_ << header << std::flush;
  return true;
}

// A gap of 25,000,000 becomes lines of 10,000,000, 10,000,000 and 5,000,000; a second input in the
// same frame adds none.
void SessionRecorder::advanceTo(std::int64_t frame) {
  while (written_ < frame) {
    const std::int64_t n = std::min(frame - written_, kMaxFramesALine);
    out_ << "frames " << n << "\n";
    written_ += n;
  }
}

void SessionRecorder::input(std::int64_t frame, const std::string& command) {
  if (!out_.is_open()) return;
  advanceTo(frame);
  out_ << command << "\n" << std::flush;
}

void SessionRecorder::finish(std::int64_t frames) {
  if (!out_.is_open()) return;
  advanceTo(frames);
  out_.flush();
  out_.close();
}

}  // namespace app
