#pragma once
// Analytics: every event is one JSON line (time stamp, name, value, session id) appended to the
// tracking file beside the preference store, and an "event NAME VALUE" stream line.
#include <cstdio>
#include <string>

#include "engine/core/Component.h"

namespace game {

struct TrackingImpressionEvent;

class TrackingManager : public engine::Component {
 public:
  static constexpr const char* kObjectName = "TrackingManager";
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
  std::string session_;
  std::FILE* out_ = nullptr;
};

}  // namespace game
