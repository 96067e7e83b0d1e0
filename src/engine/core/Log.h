#pragma once
// The engine log: lines fanned out to pluggable sinks (standard error, the driver's stream, the
// player's log file, a ring buffer for tests). Sinks are borrowed; remove one before it dies.
//
// Three levels. The game's own diagnostic lines are worded by its rules at information or error
// level (info, gameError); a fault that the engine or the game's code finds (a file it cannot
// read, content it refuses, a call that failed) is an engine error (error), so every sink can
// tell the two apart: "error: Attempt: level_attempts_1" against "engine error: prefs: ...".
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class CappedFile;

enum class LogLevel {
  Info,       // what happened: the game's information lines and the engine's notes
  GameError,  // one of the game's own error-level diagnostic lines: not a fault
  Error,      // an engine error: a fault
};

// The word written before a line's text: "info", "error" (the game's) or "engine error".
std::string_view levelWord(LogLevel level);

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(LogLevel level, std::string_view text) = 0;
};

class Log {
 public:
  void info(std::string_view text) { write(LogLevel::Info, text); }
  // A fault, found by the engine or by the game's code.
  void error(std::string_view text) { write(LogLevel::Error, text); }
  // One of the game's own error-level diagnostic lines, exactly as its rules word it.
  void gameError(std::string_view text) { write(LogLevel::GameError, text); }
  void write(LogLevel level, std::string_view text);

  void addSink(LogSink* sink);
  void removeSink(LogSink* sink);

 private:
  std::vector<LogSink*> sinks_;
};

// Writes "LEVEL: TEXT" lines to standard error. Quiet writes nothing, Faults only engine errors
// (what a player at a terminal needs), Everything every line.
class StderrLogSink : public LogSink {
 public:
  enum class Shows { Nothing, Faults, Everything };
  explicit StderrLogSink(Shows shows = Shows::Everything) : shows_(shows) {}
  void setShows(Shows shows) { shows_ = shows; }
  void write(LogLevel level, std::string_view text) override;

 private:
  Shows shows_;
};

// Every line, time-stamped ("2024-01-01T00:00:04.517Z engine error: TEXT"), appended to a file
// kept under kMaxBytes with kKept older files beside it (FILE.1 the newest). The file is the
// owner's only. A file that cannot be written is reported once as an engine error to the
// other sinks, and the run goes on without it.
class FileLogSink : public LogSink {
 public:
  static constexpr long kMaxBytes = 1 << 20;
  static constexpr int kKept = 3;
  // `now` gives the time stamp in milliseconds since 1970.
  FileLogSink(Log& log, std::string path, std::function<std::int64_t()> now);
  ~FileLogSink() override;
  // Opens the file for appending and writes a line marking the run's start (`banner`). False,
  // with the reason, when it cannot be had.
  bool open(const std::string& banner, std::string& error);
  void write(LogLevel level, std::string_view text) override;
  const std::string& path() const;

 private:
  void fail(const std::string& what);

  Log& log_;
  std::unique_ptr<CappedFile> file_;
  std::function<std::int64_t()> now_;
};

// "2024-01-01T00:00:04.517Z" for a time in milliseconds since 1970.
std::string utcStamp(std::int64_t unixMillis);

// Keeps the last `capacity` lines; tests read them back.
class RingLogSink : public LogSink {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  explicit RingLogSink(std::size_t capacity = 1024) : capacity_(capacity) {}
  void write(LogLevel level, std::string_view text) override;
  const std::deque<Line>& lines() const { return lines_; }
  bool contains(std::string_view fragment) const;
  void clear() { lines_.clear(); }

 private:
  std::size_t capacity_;
  std::deque<Line> lines_;
};

}  // namespace engine
