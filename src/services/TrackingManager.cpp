#include "services/TrackingManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "services/ImpressionFormat.h"
#include "services/Utils.h"

namespace game {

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

void TrackingManager::setFile(const std::string& path) {
  if (out_) std::fclose(out_);
  out_ = nullptr;
  path_ = path;
  if (path_.empty()) return;
  out_ = std::fopen(path_.c_str(), "a");
  if (!out_) world().log().error("tracking: cannot open " + path_ + " for appending; events stay off disk");
}

void TrackingManager::append(const std::string& line) {
  if (!out_) return;
  if (std::fputs(line.c_str(), out_) < 0 || std::fputc('\n', out_) < 0 || std::fflush(out_) != 0)
    world().log().error("tracking: writing " + path_ + " failed");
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
