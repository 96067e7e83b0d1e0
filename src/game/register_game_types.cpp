#include "game/register_game_types.h"

namespace game {
void register_game_types(engine::Registry& registry) { (void)registry; }
}  // namespace game
