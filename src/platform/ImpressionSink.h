#pragma once
// Where impression records go. The game wires in TrackingManager's SendImpressionData.
#include "services/TrackingImpressionEvent.h"

namespace game {

class ImpressionSink {
 public:
  virtual ~ImpressionSink() = default;
  virtual void SendImpressionData(const TrackingImpressionEvent& event) = 0;
};

}  // namespace game
