#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

void Log::write(LogLevel level, std::string_view text) {
  // Copy: a sink may remove itself while being written to.
  auto sinks = sinks_;
  for (LogSink* sink : sinks) sink->write(level, text);
}

void Log::addSink(LogSink* sink) {
  if (std::find(sinks_.begin(), sinks_.end(), sink) == sinks_.end()) sinks_.push_back(sink);
}

void Log::removeSink(LogSink* sink) { std::erase(sinks_, sink); }

void StderrLogSink::write(LogLevel level, std::string_view text) {
  std::fprintf(stderr, "%s: %.*s\n", level == LogLevel::Info ? "info" : "error",
               static_cast<int>(text.size()), text.data());
}

void RingLogSink::write(LogLevel level, std::string_view text) {
  lines_.push_back({level, std::string(text)});
  while (lines_.size() > capacity_) lines_.pop_front();
}

bool RingLogSink::contains(std::string_view fragment) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const Line& l) { return l.text.find(fragment) != std::string::npos; });
}

}  // namespace engine
