#pragma once
// A JUnit XML report of a driver run: one test case per `expect` and `waitfor`, named by its
// line, with the failure text; a script that stopped on a bad line gets an error case.
#include <string>
#include <vector>

namespace app {

class JUnitReport {
 public:
  explicit JUnitReport(std::string suite) : suite_(std::move(suite)) {}
  // seconds: game time the check took (a waitfor's wait).
  void pass(int line, const std::string& text, double seconds);
  void fail(int line, const std::string& text, const std::string& message, double seconds);
  void error(int line, const std::string& text, const std::string& message);
  std::string xml() const;
  // Makes the report's folder and an empty file at path, so that a path that cannot be written
  // stops the run before it starts and a run that dies leaves no earlier run's report behind.
  static bool prepare(const std::string& path, std::string& error);
  bool write(const std::string& path, std::string& error) const;

 private:
  struct Case {
    int line;
    std::string text, message;
    enum class Result { Pass, Fail, Error } result;
    double seconds;
  };
  std::string suite_;
  std::vector<Case> cases_;
};

// Text made safe for XML attributes and content (control characters are written out as \x00).
std::string xmlEscape(const std::string& s);

}  // namespace app
