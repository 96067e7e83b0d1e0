/*
 * Builds a JSON result and an HTML page on demand from one list of steps and one set of totals.
 * Steps arrive through add in the order they ran; past the cap plain ones are only counted, and
 * both reports give that number. The verdict comes from the status set separately, not from the
 * totals.
 */
#include "app/RunRecord.h"

#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "app/DriverScript.h"
#include "app/DriverValues.h"
#include "app/JUnitReport.h"

namespace app {

namespace {

// These names are JSON values and also the row classes that the page's style rules select
// (tr.fail, tr.error, tr.pass), so a renamed result needs its rule renamed too.
const char* resultName(RunStep::Result r) {
  switch (r) {
    case RunStep::Result::Ok: return "ok";
    case RunStep::Result::Pass: return "pass";
    case RunStep::Result::Fail: return "fail";
    case RunStep::Result::Error: return "error";
  }
  return "ok";
}

// A file that cannot be opened gives an empty string, which html() reports as not readable; an
// empty file looks the same.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Tally {
  std::size_t checks = 0, failures = 0, errors = 0;
  double gameSeconds = 0, wallMs = 0;
};

Tally tally(const std::vector<RunStep>& steps) {
  Tally t;
  for (const RunStep& s : steps) {
    // Each comparison adds 0 or 1. An error is not a check: one Ok, one Pass, one Fail and one
    // Error give 2 checks, 1 failure and 1 error.
    t.checks += s.result == RunStep::Result::Pass || s.result == RunStep::Result::Fail;
    t.failures += s.result == RunStep::Result::Fail;
    t.errors += s.result == RunStep::Result::Error;
    // gameEnd is a clock reading, not a duration, so the largest is taken: steps ending at 1.5 and
    // 4.0 give 4.0, not 5.5.
    t.gameSeconds = std::max(t.gameSeconds, s.gameEnd);
    t.wallMs += s.wallMs;
  }
  return t;
}

}  // namespace

void RunRecord::add(RunStep step) {
  // The cap holds back plain steps only. Checks, errors and steps with pictures are kept beyond
  // it, so the list can exceed kMaxSteps. A dropped step also adds nothing to the game and wall
  // time totals.
  if (steps_.size() >= kMaxSteps && step.result == RunStep::Result::Ok && step.pictures.empty()) {
    ++dropped_;
    return;
  }
  steps_.push_back(std::move(step));
}

std::string RunRecord::json() const {
  const Tally t = tally(steps_);
  nlohmann::json steps = nlohmann::json::array();
  for (const RunStep& s : steps_) {
    // Times go through fixed text and back to a number, which rounds them to three decimals.
    nlohmann::json j = {{"line", s.line}, {"command", visible(s.text)}, {"result", resultName(s.result)},
                        {"gameStart", std::stod(formatFixed(s.gameStart, 3))}, {"gameEnd", std::stod(formatFixed(s.gameEnd, 3))},
                        {"wallMs", std::stod(formatFixed(s.wallMs, 3))}};
    // Empty fields are left out, so a reader must take a missing file as the script itself.
    if (!s.file.empty()) j["file"] = visible(s.file);
    if (!s.message.empty()) j["message"] = visible(s.message);
    if (!s.pictures.empty()) j["pictures"] = s.pictures;
    steps.push_back(std::move(j));
  }
  nlohmann::json out = {{"script", visible(script_)}, {"status", status_},
                        {"passed", status_ == 0}, {"checks", t.checks}, {"failures", t.failures}, {"errors", t.errors},
                        {"gameSeconds", std::stod(formatFixed(t.gameSeconds, 3))}, {"steps", std::move(steps)}};
  if (dropped_) out["stepsNotKept"] = dropped_;
  return out.dump(2) + "\n";
}

std::string RunRecord::html() const {
  const Tally t = tally(steps_);
  // Any status other than 0 and 1 reads as stopped on an error.
  const char* verdict = status_ == 0 ? "passed" : status_ == 1 ? "failed" : "stopped on an error";
  std::string h = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + xmlEscape(script_) +
                  "</title>\n<style>body{font-family:sans-serif;margin:1.5em}table{border-collapse:collapse}"
                  "td,th{border:1px solid #ccc;padding:2px 6px;vertical-align:top;text-align:left}"
                  "td.n{text-align:right}tr.fail td,tr.error td{background:#fdd}tr.pass td.r{color:#070}"
                  "img{max-width:270px;border:1px solid #999;margin:2px}code{white-space:pre-wrap}</style></head><body>\n";
  h += "<h1>" + xmlEscape(script_) + ": " + verdict + "</h1>\n<p>exit status " + std::to_string(status_) + "; " +
       std::to_string(t.checks) + " checks, " + std::to_string(t.failures) + " failed, " + std::to_string(t.errors) +
       " errors; " + formatFixed(t.gameSeconds, 3) + " s of game time in " + formatFixed(t.wallMs, 1) + " ms</p>\n";
  if (dropped_) h += "<p>" + std::to_string(dropped_) + " further plain lines passed and are not listed.</p>\n";
  h += "<table><tr><th>line</th><th>command</th><th>result</th><th>game time</th><th>wall ms</th><th>pictures</th></tr>\n";
  for (const RunStep& s : steps_) {
    const std::string where = (s.file.empty() ? "" : s.file + ":") + std::to_string(s.line);
    h += "<tr class=\"" + std::string(resultName(s.result)) + "\"><td class=\"n\">" + xmlEscape(where) + "</td><td><code>" +
         xmlEscape(s.text) + "</code>";
    if (!s.message.empty()) h += "<br>" + xmlEscape(s.message);
    // A step during which game time stood still shows one time instead of a range.
    h += "</td><td class=\"r\">" + std::string(resultName(s.result)) + "</td><td class=\"n\">" + formatFixed(s.gameStart, 3) +
         (s.gameEnd != s.gameStart ? "&ndash;" + formatFixed(s.gameEnd, 3) : "") + "</td><td class=\"n\">" +
         formatFixed(s.wallMs, 2) + "</td><td>";
    for (const std::string& p : s.pictures) {
      // Read now, not when the step was added, so the picture files must still exist when the page
      // is made.
      const std::string bytes = slurp(p);
      if (bytes.empty()) h += xmlEscape(p) + " (not readable)<br>";
      else h += "<img alt=\"" + xmlEscape(p) + "\" title=\"" + xmlEscape(p) + "\" src=\"data:image/png;base64," + base64(bytes) + "\">";
    }
    h += "</td></tr>\n";
  }
  h += "</table>\n</body></html>\n";
  return h;
}

std::string base64(const std::string& bytes) {
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Four characters for every three bytes begun: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap round for inputs under two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    // The unsigned char casts keep bytes of 0x80 and above from being sign-extended over their
    // neighbours. "Man" gives 0x4D616E, split into 19, 22, 5 and 46: "TWFu".
    const auto n = static_cast<unsigned>(static_cast<unsigned char>(bytes[i]) << 16 |
                                         static_cast<unsigned char>(bytes[i + 1]) << 8 | static_cast<unsigned char>(bytes[i + 2]));
    out += {digits[n >> 18], digits[(n >> 12) & 63], digits[(n >> 6) & 63], digits[n & 63]};
  }
  // One or two bytes are left; the missing ones count as zero bits and padding fills the group.
  // "M" gives "TQ==" and "Ma" gives "TWE=".
  if (i < bytes.size()) {
    unsigned n = static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    out += digits[n >> 18];
    out += digits[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

}  // namespace app
