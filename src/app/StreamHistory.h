#pragma once
// The stream lines that `expect seen`, `unseen` and `count` look at, kept by distinct text with
// how often each came since the last `mark`. A long run repeats the same few hundred lines (a
// trigger, a sound, a level's log line), so the driver's memory stays flat however long the
// script plays, where a list of every line grew by its whole output. A query that starts with
// "@" pins a time ("@4.500 sound tap") and is matched against the lines as printed, stamp
// included; those are kept for the last kRecentStamped lines, which covers any scenario.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>

namespace app {

class StreamHistory {
 public:
  // `stamp` is the "@T " the line was printed with ("" for lines printed without one).
  void add(std::string_view line, std::string_view stamp = "");
  static constexpr std::size_t kRecentStamped = 20000;
  // Starts a new window for count() and firstSinceMark().
  void mark() { ++window_; }
  // Whether some line since the start contains text.
  bool seen(std::string_view text) const;
  // How many lines since the last mark (else the start) contain text.
  std::size_t countSinceMark(std::string_view text) const;
  // The earliest of those lines, nullptr when there is none.
  const std::string* firstSinceMark(std::string_view text) const;
  std::size_t distinctLines() const { return lines_.size(); }

 private:
  struct Entry {
    std::uint64_t window = 0;  // the window its counts are for; older ones count 0
    std::size_t count = 0;
    std::uint64_t first = 0;   // the order of its first line in that window
  };
  struct Stamped {
    std::string text;
    std::uint64_t window;
  };
  static bool pinned(std::string_view text) { return !text.empty() && text.front() == '@'; }
  std::map<std::string, Entry, std::less<>> lines_;
  std::deque<Stamped> recent_;
  std::uint64_t window_ = 1;
  std::uint64_t added_ = 0;
};

}  // namespace app
