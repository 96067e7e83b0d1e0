#include "app/StreamHistory.h"

namespace app {

void StreamHistory::add(std::string_view line) {
  auto it = lines_.find(line);
  if (it == lines_.end()) it = lines_.emplace(std::string(line), Entry{}).first;
  Entry& e = it->second;
  if (e.window != window_) e = Entry{window_, 0, added_};
  ++e.count;
  ++added_;
}

bool StreamHistory::seen(std::string_view text) const {
  for (const auto& [line, e] : lines_)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

std::size_t StreamHistory::countSinceMark(std::string_view text) const {
  std::size_t n = 0;
  for (const auto& [line, e] : lines_)
    if (e.window == window_ && line.find(text) != std::string::npos) n += e.count;
  return n;
}

const std::string* StreamHistory::firstSinceMark(std::string_view text) const {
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
