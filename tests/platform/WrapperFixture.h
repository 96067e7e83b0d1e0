/*
 * Builds a complete wrapper on simulated SDKs for tests that need no mocks. Calls go through the
 * wrapper into the simulators, impression events end up in the sink's list, and the device answers
 * with constants so that results can be compared exactly.
 */
#pragma once
// A wrapper over the simulated SDKs, with a recording impression sink and fixed device ids.
#include <string>
#include <vector>

#include "platform/BrindleWrapperApp.h"
#include "platform/sim/SimulatedMediation.h"
#include "platform/sim/SimulatedTrackingSdks.h"

namespace game::testing {

struct RecordingSink : ImpressionSink {
  void SendImpressionData(const TrackingImpressionEvent& event) override { sent.push_back(event); }
  std::vector<TrackingImpressionEvent> sent;
};

struct FixedDevice : DeviceInfoSource {
  std::string advertisingId() const override { return "38400000-8cf0-11bd-b23e-10b96e40000d"; }
  std::string userId() const override { return "device-user-17"; }
  std::int64_t timeStamp() const override { return 1700000000123; }
  std::string bundleId() const override { return "org.sayitright.game"; }
};

// The wrapper is declared last because it is built from the members above it.
struct WrapperWorld {
  engine::Random random{42};
  sim::SimulatedMediation mediation{random};
  sim::SimulatedAttribution attribution;
  sim::SimulatedAdRevenue adRevenue;
  RecordingSink sink;
  FixedDevice device;
  BrindleWrapperApp wrapper{{mediation, attribution, adRevenue}, sink, device};

  WrapperWorld() { wrapper.Ads_Setup(); }
};

}  // namespace game::testing
