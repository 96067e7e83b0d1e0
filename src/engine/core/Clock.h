#pragma once
// The engine's one clock for time stamps (analytics records, ad impressions). Headless it reads
// game time, so a scripted run repeats to the millisecond; in a window it reads the real clock,
// as a phone's SDK would; elapsedRealMs() times work for reports. The only other reader of the wall clock is the store, for the date in
// the name of a damaged file it moves aside.
#include <cstdint>

namespace engine {

class Clock {
 public:
  enum class Source { Game, Real };
  // Game time 0 stands for 2024-01-01 00:00:00 UTC, so headless stamps still read as dates.
  static constexpr std::int64_t kGameEpochMs = 1'704'067'200'000;

  Source source() const { return source_; }
  void setSource(Source s) { source_ = s; }
  // Milliseconds since the Unix epoch: kGameEpochMs + gameTime to the nearest millisecond, or the
  // real clock's reading.
  std::int64_t unixMillis(double gameTime) const;
  // Milliseconds of real time from an arbitrary start, only ever for saying how long something
  // took (a driver report's timings): nothing the game does or stores may depend on it.
  static double elapsedRealMs();

 private:
  Source source_ = Source::Game;
};

}  // namespace engine
