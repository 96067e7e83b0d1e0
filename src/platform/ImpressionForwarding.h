#pragma once
// The two things the wrapper does with an impression: turn it into the publisher's tracking
// record (forwarder) and tell a listener which of our ad formats it was (classifier).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/DeviceInfoSource.h"
#include "platform/ImpressionSink.h"
#include "services/TrackingImpressionEvent.h"
#include "services/sdk/BrindleWrapperBase.h"
#include "services/sdk/ImpressionData.h"

namespace game {

// Lower-cases A-Z only. Country codes are ASCII; a culture's rules would turn "IN" into a
// dotless "ın" under Turkish.
std::string asciiLower(std::string_view text);

// The tracking record of one impression. Absent revenue is sent as 0.0, absent priority as -1,
// and a country the network did not report as "".
TrackingImpressionEvent makeTrackingImpression(const std::string& adUnitId,
                                               const mediation::ImpressionData& data,
                                               const DeviceInfoSource& device);

// Sends one tracking record per impression. Keeps nothing between impressions.
class ImpressionForwarder {
 public:
  ImpressionForwarder(ImpressionSink& sink, const DeviceInfoSource& device)
      : sink_(sink), device_(device) {}
  void operator()(const std::string& adUnitId, const mediation::ImpressionData& data) const;

 private:
  ImpressionSink& sink_;
  const DeviceInfoSource& device_;
};

// The ad unit lists of the build, tried in this order when classifying.
struct AdUnitLists {
  std::vector<std::string> banner;
  std::vector<std::string> interstitial;
  std::vector<std::string> rewardedVideo;
};

// "Banner", "Interstitial", "RewardedVideo" or "Unknown"; exact, case-sensitive comparison.
std::string classifyAdUnit(const AdUnitLists& units, const std::string& adUnitId);

// Calls its action with (ad unit id, format) for every impression; the data stays behind.
class ImpressionClassifier {
 public:
  ImpressionClassifier(AdUnitLists units, BrindleWrapperBase::ImpressionFormatAction action)
      : units_(std::move(units)), action_(std::move(action)) {}
  void operator()(const std::string& adUnitId, const mediation::ImpressionData& data) const;

 private:
  AdUnitLists units_;
  BrindleWrapperBase::ImpressionFormatAction action_;
};

}  // namespace game
