/*
 * Turns one mediation impression into either of two results: a tracking record for the sink,
 * combining the impression with device values and build settings, or a format name for a listener.
 * The two paths share no state, so neither depends on the other having run. Both use the unit id
 * passed beside the data, not the data's own adUnitId field.
 */
#include "platform/ImpressionForwarding.h"

#include <algorithm>

#include "platform/BuildSettings.h"

namespace game {

std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Shifts by the letter's distance from 'A', so "US" becomes "us"; bytes outside A-Z, including
    // those of multi-byte characters, stay as they are.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

TrackingImpressionEvent makeTrackingImpression(const std::string& adUnitId,
                                               const mediation::ImpressionData& data,
                                               const DeviceInfoSource& device) {
  // Arguments go by position and many neighbours are strings, so a swapped pair can go unnoticed.
  // Device values are read anew for each record.
  return TrackingImpressionEvent(
      adUnitId, data.adUnitName, data.adUnitFormat, data.currency,
      data.publisherRevenue.value_or(0.0), data.networkName, data.networkPlacementId,
      data.adGroupPriority.value_or(-1), asciiLower(data.country), data.precision,
      /*impressions=*/1, /*date=*/"", static_cast<double>(device.timeStamp()),
      device.advertisingId(), /*advertisingIdType=*/"", device.userId(),
      std::string(build_settings::kMediationName), std::string(build_settings::kImpressionPlatform),
      device.bundleId());
}

void ImpressionForwarder::operator()(const std::string& adUnitId,
                                     const mediation::ImpressionData& data) const {
  sink_.SendImpressionData(makeTrackingImpression(adUnitId, data, device_));
}

namespace {
bool contains(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}
}  // namespace

std::string classifyAdUnit(const AdUnitLists& units, const std::string& adUnitId) {
  // The first match wins: an id in both the banner and interstitial lists is reported as "Banner".
  if (contains(units.banner, adUnitId)) return "Banner";
  if (contains(units.interstitial, adUnitId)) return "Interstitial";
  if (contains(units.rewardedVideo, adUnitId)) return "RewardedVideo";
  return "Unknown";
}

void ImpressionClassifier::operator()(const std::string& adUnitId,
                                      const mediation::ImpressionData&) const {
  action_(adUnitId, classifyAdUnit(units_, adUnitId));
}

}  // namespace game
