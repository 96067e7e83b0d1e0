#pragma once
// What a driver run did, line by line, for the reports a team reads beside JUnit: a JSON result
// and a self-contained HTML page (the commands, the checks with their failures, game time and
// wall time per line, and the pictures taken, embedded).
#include <cstddef>
#include <string>
#include <vector>

namespace app {

struct RunStep {
  std::string file;  // "" : the script itself
  int line = 0;
  std::string text;
  enum class Result { Ok, Pass, Fail, Error } result = Result::Ok;
  std::string message = {};  // a failure's or an error's text
  double gameStart = 0, gameEnd = 0;  // game time of the last frame run before and after the line
  double wallMs = 0;          // real time the line took
  std::vector<std::string> pictures = {};  // files the line wrote: screenshots, actual and difference pictures
};

class RunRecord {
 public:
  // Past this many lines (a long loop) the rest are counted, not kept, so memory stays bounded.
  static constexpr std::size_t kMaxSteps = 100'000;
  explicit RunRecord(std::string script) : script_(std::move(script)) {}
  void add(RunStep step);
  void setStatus(int status) { status_ = status; }

  std::string json() const;
  // Pictures are read from their files and embedded, so the page travels alone.
  std::string html() const;

 private:
  std::string script_;
  int status_ = 0;
  std::vector<RunStep> steps_;
  std::size_t dropped_ = 0;
};

// Standard base64 (RFC 4648), for pictures inside a page.
std::string base64(const std::string& bytes);

}  // namespace app
