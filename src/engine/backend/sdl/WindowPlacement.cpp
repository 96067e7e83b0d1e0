#include "engine/backend/sdl/WindowPlacement.h"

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
  fs::permissions(tmp, fs::perms::owner_read | fs::perms::owner_write, ec);  // as the game's other files
  fs::rename(tmp, path, ec);
  if (ec) {
    log.error("window placement: cannot replace " + path + ": " + ec.message());
    return false;
  }
  return true;
}

}  // namespace engine::backend
