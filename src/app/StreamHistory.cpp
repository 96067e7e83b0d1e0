/*
 * Keeps two views of the stream: a map of distinct texts with their counts, and a queue of recent
 * lines with their stamps. Pinned queries search the queue, while other queries can use the map,
 * which reaches further back. Queue entries hold iterators into the map, so a text may be erased
 * only once its recent count is 0.
 */
#include "app/StreamHistory.h"

#include <algorithm>
#include <vector>

namespace app {

void StreamHistory::add(std::string_view line, std::string_view stamp) {
  auto it = lines_.find(line);
  if (it == lines_.end()) {
    // Room is made before the insertion, so the new text, whose recent count is still 0, cannot be
    // forgotten itself.
    if (lines_.size() - referenced_ >= kMaxDistinct) forgetOldest();
    it = lines_.emplace(std::string(line), Entry{}).first;
  }
  Entry& e = it->second;
  // mark() only raises window_; an entry's count starts afresh here, when its text next comes.
  if (e.window != window_) {
    e.window = window_;
    e.count = 0;
    e.first = added_;
  }
  ++e.count;
  e.last = added_;
  if (e.recent++ == 0) ++referenced_;
  recent_.push_back({it, window_, std::string(stamp)});
  if (recent_.size() > kRecentStamped) {
    if (--recent_.front().line->second.recent == 0) --referenced_;
    recent_.pop_front();
  }
  ++added_;
}

// A quarter of the texts, those printed longest ago, unless a recent line still needs them.
void StreamHistory::forgetOldest() {
  std::vector<std::uint64_t> lasts;
  lasts.reserve(lines_.size());
  for (const auto& [line, e] : lines_)
    if (e.recent == 0) lasts.push_back(e.last);
  if (lasts.empty()) return;
  const std::size_t n = std::min(lasts.size(), std::max<std::size_t>(kMaxDistinct / 4, 1));
  // With 256 candidates n is 64. Each line has its own order number, so exactly the 64 oldest fall
  // at or below the cut.
  std::nth_element(lasts.begin(), lasts.begin() + static_cast<std::ptrdiff_t>(n - 1), lasts.end());
  const std::uint64_t cut = lasts[n - 1];
  std::erase_if(lines_, [cut](const auto& kv) { return kv.second.recent == 0 && kv.second.last <= cut; });
}

// The buffer is shared, so each call overwrites the text returned before.
const std::string& StreamHistory::shown(const Stamped& r) const {
  shown_.assign(r.stamp).append(r.line->first);
  return shown_;
}

bool StreamHistory::seen(std::string_view text) const {
  if (pinned(text)) {
    for (const auto& r : recent_)
      if (shown(r).find(text) != std::string::npos) return true;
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
      if (r.window == window_ && shown(r).find(text) != std::string::npos) ++n;
    return n;
  }
  for (const auto& [line, e] : lines_)
    if (e.window == window_ && line.find(text) != std::string::npos) n += e.count;
  return n;
}

const std::string* StreamHistory::firstSinceMark(std::string_view text) const {
  // The line as printed, stamp included, while it is among the recent ones.
  for (const auto& r : recent_)
    if (r.window == window_ && shown(r).find(text) != std::string::npos) return &shown_;
  // The map's texts carry no stamps, so a pinned query ends with the recent lines.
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
