#pragma once
// What the mediation SDK reports about one shown ad. Handed to every impression handler by value.
// A text the network did not report is empty; revenue and priority may be absent altogether.
#include <cstdint>
#include <optional>
#include <string>

namespace game::mediation {

struct ImpressionData {
  std::string appVersion;
  std::string adUnitId;
  std::string adUnitName;
  std::string adUnitFormat;
  std::string impressionId;
  std::string currency;
  std::optional<double> publisherRevenue;
  std::string adGroupId;
  std::string adGroupName;
  std::string adGroupType;
  std::optional<std::int32_t> adGroupPriority;
  std::string country;
  std::string precision;
  std::string networkName;
  std::string networkPlacementId;
  std::string jsonRepresentation;

  bool operator==(const ImpressionData&) const = default;
};

}  // namespace game::mediation
