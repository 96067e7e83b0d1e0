#include "services/TrackingManager.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/core/UserFolders.h"
#include "engine/core/World.h"
#include "services/ImpressionFormat.h"
#include "services/Utils.h"

namespace game {

namespace fs = std::filesystem;

void TrackingManager::Created() {
  char buf[20];
  std::snprintf(buf, sizeof buf, "%08x%08x", static_cast<unsigned>(world().random().range(0, 0x7fffffff)),
                static_cast<unsigned>(Utils::GetTimeStamp(world()) & 0x7fffffff));
  session_ = buf;
}

void TrackingManager::Destroyed() {
  if (out_) std::fclose(out_);
  out_ = nullptr;
}

std::string TrackingManager::defaultFile() {
  return (fs::path(engine::userFolder("XDG_STATE_HOME", ".local/state")) / "tracking.jsonl").string();
}

void TrackingManager::setFile(const std::string& path) {
  if (out_) std::fclose(out_);
  out_ = nullptr;
  path_ = path;
  if (!path_.empty()) open();
}

void TrackingManager::open() {
  out_ = std::fopen(path_.c_str(), "a");
  if (!out_) {
    world().log().error("tracking: cannot open " + path_ + " for appending; events stay off disk");
    return;
  }
  size_ = std::fseek(out_, 0, SEEK_END) == 0 ? std::ftell(out_) : 0;
  if (size_ < 0) size_ = 0;
}

void TrackingManager::rotate() {
  std::fclose(out_);
  out_ = nullptr;
  const std::string old = path_ + ".1";
  if (std::rename(path_.c_str(), old.c_str()) != 0)
    world().log().error("tracking: cannot move " + path_ + " to " + old + " (" + std::strerror(errno) +
                        "); starting it again");
  else
    world().log().info("tracking: " + path_ + " reached " + std::to_string(kMaxFileBytes) + " bytes; moved it to " + old);
  out_ = std::fopen(path_.c_str(), "w");
  size_ = 0;
  if (!out_) world().log().error("tracking: cannot open " + path_ + " for appending; events stay off disk");
}

void TrackingManager::append(const std::string& line) {
  if (!out_) return;
  const long bytes = static_cast<long>(line.size()) + 1;
  if (size_ > 0 && size_ + bytes > kMaxFileBytes) rotate();
  if (!out_) return;
  if (std::fputs(line.c_str(), out_) < 0 || std::fputc('\n', out_) < 0 || std::fflush(out_) != 0)
    world().log().error("tracking: writing " + path_ + " failed");
  else
    size_ += bytes;
}

void TrackingManager::SendEvent(const std::string& eventName, const std::string& eventValue) {
  nlohmann::json j = {{"ts", Utils::GetTimeStamp(world())}, {"session", session_}, {"name", eventName},
                      {"value", eventValue}, {"gameTime", world().time()}};
  append(j.dump());
  world().stream().emit("event " + eventName + " " + eventValue);
}

void TrackingManager::SendImpressionData(const TrackingImpressionEvent& e) {
  nlohmann::json j = impressionJson(e);
  nlohmann::json line = {{"ts", Utils::GetTimeStamp(world())}, {"session", session_}, {"impression", j}};
  append(line.dump());
  world().stream().emit("impression " + impressionLine(e));
}

}  // namespace game
