#pragma once
namespace engine { class Registry; }

namespace game {
// Registers every component type of the game's subsystems. Called from main and from test set-up.
void register_game_types(engine::Registry& registry);
}  // namespace game
