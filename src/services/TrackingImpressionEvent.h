/*
 * Holds the fields of one ad impression as a plain value that can be built empty or in full,
 * copied and compared.
 */
#pragma once
// The publisher SDK's record of one ad impression, as TrackingManager sends it on. Plain data; the
// constructor takes the fields in their declared order, which is the order the SDK's wire format
// and the driver's "impression" line use.
#include <cstdint>
#include <string>
#include <utility>

namespace game {

struct TrackingImpressionEvent {
  std::string adUnitId;
  std::string adUnitName;
  std::string adUnit;
  std::string currency;
  double revenue = 0.0;
  std::string adNetwork;
  std::string placement;
  // Starts at -1 rather than 0, so a record whose priority was not filled in differs from one with
  // priority 0.
  std::int32_t adgroupPriority = -1;
  std::string country;
  std::string precision;
  std::int32_t impressions = 0;
  std::string date;
  double timestamp = 0.0;
  std::string advertisingId;
  std::string advertisingIdType;
  std::string userId;
  std::string mediation;
  std::string platform;
  std::string bundleId;

  TrackingImpressionEvent() = default;
  // Many neighbouring parameters are strings, so two swapped arguments still compile and end up in
  // the wrong fields. A new field needs the same place here, in the member list and in the
  // initializers.
  TrackingImpressionEvent(std::string adUnitId, std::string adUnitName, std::string adUnit,
                          std::string currency, double revenue, std::string adNetwork,
                          std::string placement, std::int32_t adgroupPriority, std::string country,
                          std::string precision, std::int32_t impressions, std::string date,
                          double timestamp, std::string advertisingId,
                          std::string advertisingIdType, std::string userId, std::string mediation,
                          std::string platform, std::string bundleId)
      : adUnitId(std::move(adUnitId)),
        adUnitName(std::move(adUnitName)),
        adUnit(std::move(adUnit)),
        currency(std::move(currency)),
        revenue(revenue),
        adNetwork(std::move(adNetwork)),
        placement(std::move(placement)),
        adgroupPriority(adgroupPriority),
        country(std::move(country)),
        precision(std::move(precision)),
        impressions(impressions),
        date(std::move(date)),
        timestamp(timestamp),
        advertisingId(std::move(advertisingId)),
        advertisingIdType(std::move(advertisingIdType)),
        userId(std::move(userId)),
        mediation(std::move(mediation)),
        platform(std::move(platform)),
        bundleId(std::move(bundleId)) {}

  // Compares every field, the two doubles exactly and without tolerance, so a field added later is
  // included by itself.
  bool operator==(const TrackingImpressionEvent&) const = default;
};

}  // namespace game
