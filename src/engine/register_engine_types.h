#pragma once
namespace engine {
class Registry;
// Registers the engine's own component types. Called from main and from test set-up.
void register_engine_types(Registry& registry);
}  // namespace engine
