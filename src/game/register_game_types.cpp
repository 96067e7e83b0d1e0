/*
 * Hands the registry on to the services' type registration.
 */
#include "game/register_game_types.h"

#include "services/register_services_types.h"

namespace game {

void register_game_types(engine::Registry& registry) {
  register_services_types(registry);
}

}  // namespace game
