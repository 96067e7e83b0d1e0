#pragma once
// How an impression record is written: as JSON for the tracking file, and as the driver's
// "impression" line: its 19 fields in constructor order, texts JSON-quoted, numbers plain.
#include <string>

#include <nlohmann/json.hpp>

#include "services/TrackingImpressionEvent.h"

namespace game {

nlohmann::json impressionJson(const TrackingImpressionEvent& e);
std::string impressionLine(const TrackingImpressionEvent& e);

}  // namespace game
