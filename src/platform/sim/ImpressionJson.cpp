/*
 * Builds an impression from JSON text and is strict about it: malformed text, a non-object, an
 * unknown key or a wrong type throws std::invalid_argument. The entry function walks the object's
 * members and hands each to assign, which picks the field and converts the value through the
 * checking helpers. Keys that are left out keep the field's default, apart from the raw JSON text.
 */
#include "platform/sim/ImpressionJson.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace game::sim {

namespace {

using nlohmann::json;

[[noreturn]] void fail(const std::string& key, const std::string& what) {
  throw std::invalid_argument("impression data: key \"" + key + "\": " + what);
}

std::string text(const std::string& key, const json& value) {
  if (!value.is_string()) fail(key, "expected a string");
  return value.get<std::string>();
}

double number(const std::string& key, const json& value) {
  if (!value.is_number()) fail(key, "expected a number");
  return value.get<double>();
}

std::int32_t int32(const std::string& key, const json& value) {
  const double v = number(key, value);
  // A double holds every 32-bit integer exactly, so 3 and 3.0 both pass while 2.5 and 2147483648
  // fail. The range must be checked before the cast, since converting an out-of-range double is
  // undefined behaviour.
  if (v != std::floor(v) || v < std::numeric_limits<std::int32_t>::min() ||
      v > std::numeric_limits<std::int32_t>::max()) {
    fail(key, "expected a 32-bit integer");
  }
  return static_cast<std::int32_t>(v);
}

void assign(mediation::ImpressionData& d, const std::string& key, const json& v) {
  // String keys only choose a target here; the shared step after the chain converts the value. A
  // null string value is therefore rejected, while null revenue or priority is accepted.
  std::string* field = nullptr;
  if (key == "appVersion")
    field = &d.appVersion;
  else if (key == "adUnitId")
    field = &d.adUnitId;
  else if (key == "adUnitName")
    field = &d.adUnitName;
  else if (key == "adUnitFormat")
    field = &d.adUnitFormat;
  else if (key == "impressionId")
    field = &d.impressionId;
  else if (key == "currency")
    field = &d.currency;
  else if (key == "adGroupId")
    field = &d.adGroupId;
  else if (key == "adGroupName")
    field = &d.adGroupName;
  else if (key == "adGroupType")
    field = &d.adGroupType;
  else if (key == "country")
    field = &d.country;
  else if (key == "precision")
    field = &d.precision;
  else if (key == "networkName")
    field = &d.networkName;
  else if (key == "networkPlacementId")
    field = &d.networkPlacementId;
  else if (key == "jsonRepresentation")
    field = &d.jsonRepresentation;
  if (field) {
    *field = text(key, v);
  } else if (key == "publisherRevenue") {
    if (!v.is_null()) d.publisherRevenue = number(key, v);  // null: reported as absent
  } else if (key == "adGroupPriority") {
    if (!v.is_null()) d.adGroupPriority = int32(key, v);
  } else {
    fail(key, "unknown key");
  }
}

}  // namespace

mediation::ImpressionData impressionDataFromJson(std::string_view jsonText) {
  // With exceptions off, the parser returns a discarded value, so bad syntax is reported with the
  // same exception type as the other errors.
  const json parsed = json::parse(jsonText, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) throw std::invalid_argument("impression data: not valid JSON");
  if (!parsed.is_object()) throw std::invalid_argument("impression data: expected a JSON object");
  mediation::ImpressionData data;
  for (const auto& [key, value] : parsed.items()) assign(data, key, value);
  // A jsonRepresentation given in the input wins; otherwise the input text is kept verbatim,
  // spacing included.
  if (!parsed.contains("jsonRepresentation")) data.jsonRepresentation = std::string(jsonText);
  return data;
}

}  // namespace game::sim
