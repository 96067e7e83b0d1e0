#pragma once
// The stream lines that `expect seen`, `unseen` and `count` look at, kept by distinct text with
// how often each came since the last `mark`. A long run repeats the same few hundred lines (a
// trigger, a sound, a level's log line), so the driver's memory stays flat however long the
// script plays, where a list of every line grew by its whole output. Lines that never repeat
// (an impression with its revenue) are bounded too: past kMaxDistinct texts, those printed
// longest ago and not among the recent lines are forgotten. A query that starts with "@" pins a
// time ("@4.500 sound tap") and is matched against the lines as printed, stamp included; those
// are kept for the last kRecentStamped lines, twice the longest scenario's output.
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
  static constexpr std::size_t kRecentStamped = 4096;  // the longest scenario prints about 2,000
  static constexpr std::size_t kMaxDistinct = 256;
  // Starts a new window for count() and firstSinceMark().
  void mark() { ++window_; }
  // Whether some line since the start contains text.
  bool seen(std::string_view text) const;
  // How many lines since the last mark (else the start) contain text.
  std::size_t countSinceMark(std::string_view text) const;
  // The earliest of those lines, nullptr when there is none; valid until the next call.
  const std::string* firstSinceMark(std::string_view text) const;
  std::size_t distinctLines() const { return lines_.size(); }

 private:
  struct Entry {
    std::uint64_t window = 0;  // the window its counts are for; older ones count 0
    std::size_t count = 0;
    std::uint64_t first = 0;   // the order of its first line in that window
    std::uint64_t last = 0;    // the order of its last line
    std::size_t recent = 0;    // how many of the recent lines are this text
  };
  using Lines = std::map<std::string, Entry, std::less<>>;
  struct Stamped {
    Lines::iterator line;
    std::uint64_t window;
    std::string stamp;
  };
  static bool pinned(std::string_view text) { return !text.empty() && text.front() == '@'; }
  const std::string& shown(const Stamped& r) const;
  void forgetOldest();
  Lines lines_;
  std::deque<Stamped> recent_;
  mutable std::string shown_;
  std::uint64_t window_ = 1;
  std::uint64_t added_ = 0;
  std::size_t referenced_ = 0;  // texts that some recent line is
};

}  // namespace app
