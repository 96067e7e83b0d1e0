/*
 * Keeps one attribution instance per API key and logs each request, so repeated requests for a key
 * share the same counters.
 */
#include "platform/sim/SimulatedTrackingSdks.h"

namespace game::sim {

std::shared_ptr<attribution::Instance> SimulatedAttribution::instanceForKey(
    const std::string& apiKey, const std::optional<std::string>& sharedSecret) {
  requests_.push_back({apiKey, sharedSecret});
  std::shared_ptr<Instance>& slot = instances_[apiKey];
  if (!slot) slot = std::make_shared<Instance>();
  return slot;
}

std::shared_ptr<SimulatedAttribution::Instance> SimulatedAttribution::instance(
    const std::string& apiKey) const {
  // Uses find so that a check creates no entry.
  auto it = instances_.find(apiKey);
  return it == instances_.end() ? nullptr : it->second;
}

}  // namespace game::sim
