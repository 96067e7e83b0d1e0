/*
 * Writes one impression event in two forms: a JSON object, and a single line of key=value pairs.
 * Both spell out the fields by hand under the same keys, so a new field must be added to each
 * function.
 */
#include "services/ImpressionFormat.h"

#include <charconv>

namespace game {

namespace {
// JSON escaping keeps quotes and line breaks inside a value from breaking the line: a "b" becomes
// "a \"b\"".
std::string quoted(const std::string& s) { return nlohmann::json(s).dump(); }
// The shortest text that reads back as the same double: 0.0125 stays "0.0125", a time stamp
// has no exponent.
std::string number(double d) {
  // 32 characters hold any double in its shortest form, which needs at most 24. to_chars writes no
  // terminating zero, so the text ends at r.ptr.
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, d);
  return std::string(buf, r.ptr);
}
}  // namespace

// nlohmann::json sorts object keys by name, so the written order is not the one listed here.
nlohmann::json impressionJson(const TrackingImpressionEvent& e) {
  return {{"adUnitId", e.adUnitId},       {"adUnitName", e.adUnitName}, {"adUnit", e.adUnit},
          {"currency", e.currency},       {"revenue", e.revenue},       {"adNetwork", e.adNetwork},
          {"placement", e.placement},     {"adgroupPriority", e.adgroupPriority},
          {"country", e.country},         {"precision", e.precision},   {"impressions", e.impressions},
          {"date", e.date},               {"timestamp", e.timestamp},   {"advertisingId", e.advertisingId},
          {"advertisingIdType", e.advertisingIdType}, {"userId", e.userId}, {"mediation", e.mediation},
          {"platform", e.platform},       {"bundleId", e.bundleId}};
}

std::string impressionLine(const TrackingImpressionEvent& e) {
  std::string s;
  // The space goes before each pair except the first, so the line has none at either end. text
  // quotes its value; num expects one already formatted.
  auto text = [&](const char* k, const std::string& v) { s += std::string(s.empty() ? "" : " ") + k + "=" + quoted(v); };
  auto num = [&](const char* k, const std::string& v) { s += std::string(s.empty() ? "" : " ") + k + "=" + v; };
  text("adUnitId", e.adUnitId);
  text("adUnitName", e.adUnitName);
  text("adUnit", e.adUnit);
  text("currency", e.currency);
  num("revenue", number(e.revenue));
  text("adNetwork", e.adNetwork);
  text("placement", e.placement);
  num("adgroupPriority", std::to_string(e.adgroupPriority));
  text("country", e.country);
  text("precision", e.precision);
  num("impressions", std::to_string(e.impressions));
  text("date", e.date);
  num("timestamp", number(e.timestamp));
  text("advertisingId", e.advertisingId);
  text("advertisingIdType", e.advertisingIdType);
  text("userId", e.userId);
  text("mediation", e.mediation);
  text("platform", e.platform);
  text("bundleId", e.bundleId);
  return s;
}

}  // namespace game
