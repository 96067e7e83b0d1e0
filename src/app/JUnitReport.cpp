/*
 * Collects one case per reported script line and turns them into a JUnit XML file. pass, fail and
 * error append in call order, xml() counts and prints what has been collected so far, and write()
 * saves it. prepare() belongs before write(), since it empties the file.
 */
#include "app/JUnitReport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/DriverValues.h"

namespace app {

void JUnitReport::pass(int line, const std::string& text, double seconds) {
  cases_.push_back({line, text, "", Case::Result::Pass, seconds});
}

void JUnitReport::fail(int line, const std::string& text, const std::string& message, double seconds) {
  cases_.push_back({line, text, message, Case::Result::Fail, seconds});
}

// An error carries no time, so it adds nothing to the suite's total.
void JUnitReport::error(int line, const std::string& text, const std::string& message) {
  cases_.push_back({line, text, message, Case::Result::Error, 0});
}

std::string xmlEscape(const std::string& s) {
  // Control characters are written out first, because XML 1.0 forbids most of them even as
  // escapes. The markup characters follow in one pass, so the & of a new &lt; is not escaped
  // again.
  const std::string text = visible(s);
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += ch;
    }
  }
  return out;
}

std::string JUnitReport::xml() const {
  int failures = 0, errors = 0;
  double total = 0;
  for (const auto& c : cases_) {
    // The comparison adds 1 or 0; failures and errors are counted apart.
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
    // The message stands both as the attribute and as the element's text.
    x += ">\n      <" + std::string(tag) + " message=\"" + xmlEscape(c.message) + "\">" + xmlEscape(c.message) + "</" +
         tag + ">\n    </testcase>\n";
  }
  x += "  </testsuite>\n</testsuites>\n";
  return x;
}

namespace {

bool writeFile(const std::string& path, const std::string& text, std::string& error) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) {
    error = "cannot write " + echo(path) + ": " + std::strerror(errno);
    return false;
  }
  f << text;
  // Buffered text may not reach the disk until here; without the flush, a full disk would show up
  // in the destructor, which reports nothing.
  f.flush();
  if (!f) {
    error = "writing " + echo(path) + " failed: " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace

bool JUnitReport::prepare(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(path).parent_path();
  std::error_code ec;
  // A bare file name has no folder to make. create_directories may return false without an error
  // when the folder already exists, so ec decides.
  if (!folder.empty() && !fs::is_directory(folder, ec) && !fs::create_directories(folder, ec) && ec) {
    error = "cannot make the folder " + echo(folder.string()) + ": " + ec.message();
    return false;
  }
  // Writing an empty file shows early whether the path can be written, and clears a report left by
  // an earlier run.
  return writeFile(path, "", error);
}

bool JUnitReport::write(const std::string& path, std::string& error) const { return writeFile(path, xml(), error); }

}  // namespace app
