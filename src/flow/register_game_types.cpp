/*
 * Gathers the registration functions of the subsystems into a single call, so that a caller needs
 * to know only one function.
 */
#include "flow/register_game_types.h"

#include "engine/core/Registry.h"

namespace game {

// One registration function per subsystem, each in its own folder.
void register_services_types(engine::Registry& registry);
// Declared by hand, so the signature must match the definition in the subsystem; a mismatch shows
// up only when linking.
void register_flow_types(engine::Registry& registry);
void register_home_types(engine::Registry& registry);
void register_level_types(engine::Registry& registry);
void register_results_types(engine::Registry& registry);
void register_effects_types(engine::Registry& registry);
void register_interview_types(engine::Registry& registry);
void register_state_flow_types(engine::Registry& registry);
void register_platform_types(engine::Registry& registry);

// A new subsystem needs a declaration above and a call here; with the call left out, everything
// still compiles but its types stay unregistered.
void register_game_types(engine::Registry& registry) {
  register_services_types(registry);
  register_flow_types(registry);
  register_home_types(registry);
  register_level_types(registry);
  register_results_types(registry);
  register_effects_types(registry);
  register_interview_types(registry);
  register_state_flow_types(registry);
  register_platform_types(registry);
}

}  // namespace game
