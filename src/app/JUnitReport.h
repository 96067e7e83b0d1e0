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

// Text made safe for XML attributes and content (control characters become U+FFFD).
std::string xmlEscape(const std::string& s);

}  // namespace app
