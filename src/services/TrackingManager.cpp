/*
 * Turns events and ad impressions into JSON records for the tracking file and into lines on the
 * world's stream. Created() makes the session id that ties one run's records together, and
 * setFile() chooses the file; both come before the first event if its record is to carry the id
 * and reach the disk. The stream line is emitted whether or not the file can be written.
 */
#include "services/TrackingManager.h"

#include <nlohmann/json.hpp>

#include <filesystem>

#include "engine/core/UserFolders.h"
#include "engine/core/World.h"
#include "services/ImpressionFormat.h"
#include "services/Utils.h"

namespace game {

namespace fs = std::filesystem;

void TrackingManager::Created() {
  // Two numbers of 8 hex digits and the closing zero take 17 of the 20 bytes. A random part of 255
  // gives "000000ff" in front; the mask keeps the low 31 bits of the milliseconds, which repeat
  // after about 24.8 days.
  char buf[20];
  std::snprintf(buf, sizeof buf, "%08x%08x", static_cast<unsigned>(world().random().range(0, 0x7fffffff)),
                static_cast<unsigned>(Utils::GetTimeStamp(world()) & 0x7fffffff));
  session_ = buf;
}

void TrackingManager::Destroyed() { file_.reset(); }

std::string TrackingManager::defaultFile() {
  return (fs::path(engine::userFolder("XDG_STATE_HOME", ".local/state")) / "tracking.jsonl").string();
}

void TrackingManager::setFile(const std::string& path) {
  // The old file is let go before the path changes. file() reports the new path even when opening
  // it fails.
  file_.reset();
  path_ = path;
  if (path.empty()) return;
  file_ = std::make_unique<engine::CappedFile>(path, kMaxFileBytes, 1);
  if (const std::string problem = file_->open(); !problem.empty())
    world().log().error("tracking: cannot open " + path + " for appending (" + problem + "); events stay off disk");
}

void TrackingManager::append(const std::string& line) {
  if (!file_ || !file_->isOpen()) return;
  const engine::CappedFile::Appended a = file_->append(line);
  const std::string& path = path_;
  if (a.turned && a.turnProblem.empty())
    world().log().info("tracking: " + path + " reached " + std::to_string(kMaxFileBytes) + " bytes; moved it to " +
                       file_->olderFile(1));
  else if (a.turned)
    world().log().error("tracking: cannot move " + path + " to " + file_->olderFile(1) + " (" + a.turnProblem +
                        "); starting it again");
  // A failed open is reported in place of a failed write, so one append logs at most one of the
  // two, after any message about moving the file.
  if (!a.openProblem.empty())
    world().log().error("tracking: cannot open " + path + " for appending (" + a.openProblem + "); events stay off disk");
  else if (!a.writeProblem.empty())
    world().log().error("tracking: writing " + path + " failed (" + a.writeProblem + ")");
}

void TrackingManager::SendEvent(const std::string& eventName, const std::string& eventValue) {
  // nlohmann::json sorts object keys, so the text starts with gameTime and not ts. dump() without
  // an indent adds no line breaks, which keeps a record on one line.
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
