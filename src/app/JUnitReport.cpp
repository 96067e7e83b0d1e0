#include "app/JUnitReport.h"

#include <cstdio>
#include <fstream>

#include "app/DriverValues.h"

namespace app {

void JUnitReport::pass(int line, const std::string& text, double seconds) {
  cases_.push_back({line, text, "", Case::Result::Pass, seconds});
}

void JUnitReport::fail(int line, const std::string& text, const std::string& message, double seconds) {
  cases_.push_back({line, text, message, Case::Result::Fail, seconds});
}

void JUnitReport::error(int line, const std::string& text, const std::string& message) {
  cases_.push_back({line, text, message, Case::Result::Error, 0});
}

std::string xmlEscape(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default:
        if (c < 0x20 && ch != '\t' && ch != '\n' && ch != '\r') out += "\xEF\xBF\xBD";
        else out += ch;
    }
  }
  return out;
}

std::string JUnitReport::xml() const {
  int failures = 0, errors = 0;
  double total = 0;
  for (const auto& c : cases_) {
    failures += c.result == Case::Result::Fail;
    errors += c.result == Case::Result::Error;
    total += c.seconds;
  }
  std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  x += "<testsuites>\n";
  x += "  <testsuite name=\"" + xmlEscape(suite_) + "\" tests=\"" + std::to_string(cases_.size()) + "\" failures=\"" +
       std::to_string(failures) + "\" errors=\"" + std::to_string(errors) + "\" time=\"" + formatFixed(total, 3) + "\">\n";
  for (const auto& c : cases_) {
    x += "    <testcase classname=\"" + xmlEscape(suite_) + "\" name=\"line " + std::to_string(c.line) + ": " +
         xmlEscape(c.text) + "\" file=\"" + xmlEscape(suite_) + "\" line=\"" + std::to_string(c.line) + "\" time=\"" +
         formatFixed(c.seconds, 3) + "\"";
    if (c.result == Case::Result::Pass) {
      x += "/>\n";
      continue;
    }
    const char* tag = c.result == Case::Result::Fail ? "failure" : "error";
    x += ">\n      <" + std::string(tag) + " message=\"" + xmlEscape(c.message) + "\">" + xmlEscape(c.message) + "</" +
         tag + ">\n    </testcase>\n";
  }
  x += "  </testsuite>\n</testsuites>\n";
  return x;
}

bool JUnitReport::write(const std::string& path, std::string& error) const {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) {
    error = "cannot write " + path;
    return false;
  }
  f << xml();
  f.flush();
  if (!f) {
    error = "writing " + path + " failed";
    return false;
  }
  return true;
}

}  // namespace app
