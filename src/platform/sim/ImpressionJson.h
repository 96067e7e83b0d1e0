#pragma once
// Impression data from JSON, for the driver's "ads impression UNIT JSON" command. Keys are the
// field names of mediation::ImpressionData (appVersion, adUnitId, ..., networkPlacementId,
// jsonRepresentation); an absent key leaves its field empty or absent. Without
// jsonRepresentation the given JSON text itself is kept there.
#include <string>
#include <string_view>

#include "services/sdk/ImpressionData.h"

namespace game::sim {

// Throws std::invalid_argument naming the key on a malformed text, an unknown key or a value of
// the wrong type.
mediation::ImpressionData impressionDataFromJson(std::string_view jsonText);

}  // namespace game::sim
