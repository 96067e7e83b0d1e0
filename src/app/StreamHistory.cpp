#include "app/StreamHistory.h"

namespace app {

void StreamHistory::add(std::string_view line, std::string_view stamp) {
  recent_.push_back({std::string(stamp) + std::string(line), window_});
  if (recent_.size() > kRecentStamped) recent_.pop_front();
  auto it = lines_.find(line);
  if (it == lines_.end()) it = lines_.emplace(std::string(line), Entry{}).first;
  Entry& e = it->second;
  if (e.window != window_) e = Entry{window_, 0, added_};
  ++e.count;
  ++added_;
}

bool StreamHistory::seen(std::string_view text) const {
  if (pinned(text)) {
    for (const auto& r : recent_)
      if (r.text.find(text) != std::string::npos) return true;
    return false;
  }
  for (const auto& [line, e] : lines_)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

std::size_t StreamHistory::countSinceMark(std::string_view text) const {
  std::size_t n = 0;
  if (pinned(text)) {
    for (const auto& r : recent_)
      if (r.window == window_ && r.text.find(text) != std::string::npos) ++n;
    return n;
  }
  for (const auto& [line, e] : lines_)
    if (e.window == window_ && line.find(text) != std::string::npos) n += e.count;
  return n;
}

const std::string* StreamHistory::firstSinceMark(std::string_view text) const {
  // The line as printed, stamp included, while it is among the recent ones.
  for (const auto& r : recent_)
    if (r.window == window_ && r.text.find(text) != std::string::npos) return &r.text;
  if (pinned(text)) return nullptr;
  const std::string* first = nullptr;
  std::uint64_t order = 0;
  for (const auto& [line, e] : lines_)
    if (e.window == window_ && line.find(text) != std::string::npos && (!first || e.first < order)) {
      first = &line;
      order = e.first;
    }
  return first;
}

}  // namespace app
