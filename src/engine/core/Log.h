#pragma once
// The engine log: info and error lines fanned out to pluggable sinks (stderr, the driver's
// stream, a ring buffer for tests). Sinks are borrowed; remove one before it dies.
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(LogLevel level, std::string_view text) = 0;
};

class Log {
 public:
  void info(std::string_view text) { write(LogLevel::Info, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }
  void write(LogLevel level, std::string_view text);

  void addSink(LogSink* sink);
  void removeSink(LogSink* sink);

 private:
  std::vector<LogSink*> sinks_;
};

// Writes "info: TEXT" / "error: TEXT" lines to standard error.
class StderrLogSink : public LogSink {
 public:
  void write(LogLevel level, std::string_view text) override;
};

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
