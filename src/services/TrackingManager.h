#pragma once
// Analytics: every event is one JSON line (time stamp, name, value, session id) appended to the
// tracking file, and an "event NAME VALUE" stream line. The file is capped: a line that would take
// it past kMaxFileBytes first moves it to FILE.1 (replacing the one there), so the two together
// never hold much more than twice the cap. It holds the advertising ids: 0600.
#include <memory>
#include <string>

#include "engine/core/CappedFile.h"
#include "engine/core/Component.h"

namespace game {

struct TrackingImpressionEvent;

class TrackingManager : public engine::Component {
 public:
  static constexpr const char* kObjectName = "TrackingManager";
  static constexpr long kMaxFileBytes = 1 << 20;
  // $XDG_STATE_HOME/sayitright/tracking.jsonl (when that is absolute), else
  // ~/.local/state/sayitright/tracking.jsonl; makes the folder.
  static std::string defaultFile();
  void SendEvent(const std::string& eventName, const std::string& eventValue);
  void SendImpressionData(const TrackingImpressionEvent& e);
  // "" keeps events off disk (an in-memory store, tests).
  void setFile(const std::string& path);
  const std::string& file() const { return path_; }
  const std::string& sessionId() const { return session_; }

  void Created() override;
  void Destroyed() override;

 private:
  void append(const std::string& line);
  std::string path_;
  std::unique_ptr<engine::CappedFile> file_;
  std::string session_;
};

}  // namespace game
