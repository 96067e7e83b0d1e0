/*
 * Passes each line to the registered sinks, which filter, format or store it on their own. The
 * file sink reports its own failure through the same Log, so one write can run inside another. Its
 * open() has to succeed before write() puts anything in the file.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "engine/core/CappedFile.h"

namespace engine {

std::string_view levelWord(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::GameError: return "error";
    case LogLevel::Error: return "engine error";
  }
  // Reached only by a value that is none of the enumerators.
  return "info";
}

void Log::write(LogLevel level, std::string_view text) {
  // Copy: a sink may remove itself while being written to.
  auto sinks = sinks_;
  // A sink added during this loop is not in the copy and gets lines from the next write on.
  for (LogSink* sink : sinks) sink->write(level, text);
}

void Log::addSink(LogSink* sink) {
  // A sink is held once however often it is added, so it gets no line twice and one removal is
  // enough.
  if (std::find(sinks_.begin(), sinks_.end(), sink) == sinks_.end()) sinks_.push_back(sink);
}

void Log::removeSink(LogSink* sink) { std::erase(sinks_, sink); }

void StderrLogSink::write(LogLevel level, std::string_view text) {
  if (shows_ == Shows::Nothing || (shows_ == Shows::Faults && level != LogLevel::Error)) return;
  const std::string_view word = levelWord(level);
  // A string_view need not end in a null character, so the lengths are passed as precisions.
  std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(word.size()), word.data(), static_cast<int>(text.size()),
               text.data());
}

std::string utcStamp(std::int64_t unixMillis) {
  const std::time_t seconds = static_cast<std::time_t>(unixMillis / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char buffer[40];
  const std::size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S", &utc);
  // Overwrites the terminator that strftime left at n. For 4517 ms the seconds part is 4 and the
  // remainder 517, giving "1970-01-01T00:00:04.517Z".
  std::snprintf(buffer + n, sizeof buffer - n, ".%03dZ", static_cast<int>(unixMillis % 1000));
  return buffer;
}

FileLogSink::FileLogSink(Log& log, std::string path, std::function<std::int64_t()> now)
    : log_(log), file_(std::make_unique<CappedFile>(std::move(path), kMaxBytes, kKept)), now_(std::move(now)) {}

FileLogSink::~FileLogSink() = default;

const std::string& FileLogSink::path() const { return file_->path(); }

bool FileLogSink::open(const std::string& banner, std::string& error) {
  error = file_->open();
  if (!error.empty()) return false;
  const CappedFile::Appended a = file_->append(utcStamp(now_()) + " " + banner);
  // Opening counts as successful only once the banner is written; otherwise the file is closed
  // again and write() ignores later lines.
  if (a.written) return true;
  error = a.writeProblem.empty() ? a.openProblem : a.writeProblem;
  file_->close();
  return false;
}

void FileLogSink::write(LogLevel level, std::string_view text) {
  if (!file_->isOpen()) return;
  std::string line = utcStamp(now_());
  line += ' ';
  line += levelWord(level);
  line += ": ";
  line += text;
  const CappedFile::Appended a = file_->append(line);
  // Either problem closes the file through fail(), so the isOpen() test above stops later lines
  // and the report is not repeated.
  if (!a.openProblem.empty()) fail("cannot open it again after moving it aside: " + a.openProblem);
  else if (!a.writeProblem.empty()) fail("cannot write: " + a.writeProblem);
}

void FileLogSink::fail(const std::string& what) {
  file_->close();  // first: the line below comes back here and must find the file closed
  log_.error("log file " + file_->path() + ": " + what + "; the log goes on without it");
}

void RingLogSink::write(LogLevel level, std::string_view text) {
  // Added first and trimmed after: with a capacity of 2 holding a and b, adding c drops a. A
  // capacity of 0 keeps nothing.
  lines_.push_back({level, std::string(text)});
  while (lines_.size() > capacity_) lines_.pop_front();
}

bool RingLogSink::contains(std::string_view fragment) const {
  // Looks at the text alone, whatever the level, and only at lines not yet dropped.
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const Line& l) { return l.text.find(fragment) != std::string::npos; });
}

}  // namespace engine
