/*
 * Reads and writes the window's placement as JSON and works out window sizes. Loading returns
 * either a complete, valid placement or an invalid one, so a caller need only test valid(). The
 * sizes build on each other: firstWindowSize() takes a scale such as displayScale() gives, and
 * minimumWindowSize() takes that scale and the first size, which caps it.
 */
#include "engine/backend/sdl/WindowPlacement.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/UserFolders.h"
#include "engine/data/DataFile.h"

namespace engine::backend {

namespace fs = std::filesystem;

namespace {
constexpr std::size_t kMaxPlacementBytes = 64 << 10;  // four numbers
}

std::string defaultWindowPlacementPath() {
  return (fs::path(userFolder("XDG_CONFIG_HOME", ".config")) / "window.json").string();
}

WindowPlacement loadWindowPlacement(const std::string& path, Log& log) {
  WindowPlacement p;
  if (path.empty()) return p;
  if (!pathExists(path)) return p;  // the first run
  std::string text, error;
  if (!readDataFile(path, text, error, kMaxPlacementBytes)) {
    log.error("window placement: ignored, " + error);
    return p;
  }
  try {
    const auto j = nlohmann::json::parse(text);
    p.x = j.at("x").get<int>();
    p.y = j.at("y").get<int>();
    p.w = j.at("width").get<int>();
    p.h = j.at("height").get<int>();
  } catch (const std::exception& e) {
    log.error("window placement " + path + ": ignored, " + e.what());
    // p may already hold some of the four numbers, so a fresh one is returned.
    return {};
  }
  if (!p.valid()) {
    log.error("window placement " + path + ": ignored, width and height must be positive");
    return {};
  }
  return p;
}

bool saveWindowPlacement(const std::string& path, const WindowPlacement& p, Log& log) {
  if (path.empty() || !p.valid()) return false;
  std::error_code ec;
  makePrivateFolders(fs::path(path).parent_path());
  // Write aside and rename, so a crash mid-write leaves the old file.
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << nlohmann::json{{"x", p.x}, {"y", p.y}, {"width", p.w}, {"height", p.h}}.dump() << "\n";
    if (!out) {
      log.error("window placement: cannot write " + tmp);
      return false;
    }
  }
  // Done before the rename, so the mode is dealt with by the time the file takes its real name.
  fs::permissions(tmp, fs::perms::owner_read | fs::perms::owner_write, ec);  // as the game's other files
  fs::rename(tmp, path, ec);
  if (ec) {
    log.error("window placement: cannot replace " + path + ": " + ec.message());
    return false;
  }
  return true;
}

bool onSomeDisplay(const WindowPlacement& p, const std::vector<Rect>& displays, int margin) {
  for (const Rect& d : displays) {
    // Negative when the two do not meet. With x 1900 and w 500 on a display from 0 to 1920 the
    // overlap is 20, short of a margin of 64.
    const int w = std::min(p.x + p.w, d.x + d.w) - std::max(p.x, d.x);
    const int h = std::min(p.y + p.h, d.y + d.h) - std::max(p.y, d.y);
    if (w >= margin && h >= margin) return true;
  }
  return false;
}

double displayScale(const char* gdkScale, float verticalDpi) {
  if (gdkScale && *gdkScale) {
    char* end = nullptr;
    const double s = std::strtod(gdkScale, &end);
    if (end && *end == '\0' && s >= 1 && s <= 8) return s;
  }
  // 144 dpi makes 3 half steps, so 1.5; 110 makes 2.29, cut to 2, so 1.
  if (verticalDpi > 0) return std::max(1.0, std::floor(verticalDpi / 96.0 * 2) / 2);
  return 1;
}

namespace {
constexpr int kPointsTall = 960;
constexpr int kMinPointsTall = 480;
int sixteenths(double height) { return std::max(1, static_cast<int>(height) / 16); }
}  // namespace

WindowSize firstWindowSize(int usableHeight, double scale) {
  double h = kPointsTall * scale;
  // With 1000 usable pixels at scale 1, 960 is cut to 920, which holds 57 whole sixteens: 513x912.
  if (usableHeight > 0) h = std::min(h, usableHeight * 0.92);
  const int n = sixteenths(h);
  return {n * 9, n * 16};
}

WindowSize minimumWindowSize(double scale, WindowSize first) {
  // A first window 320 tall has 20 units, fewer than the 30 in 480 points, so the minimum is
  // 180x320.
  const int n = std::min(sixteenths(kMinPointsTall * scale), first.h / 16);
  return {n * 9, n * 16};
}

}  // namespace engine::backend
