#include "engine/core/World.h"
#include "flow/Boot.h"

namespace game {
// Until the platform layer lands the desktop has no bridge objects to register.
void registerBridgeObjects(engine::World& w) { w.log().info("platform bridge: none in this build"); }
}  // namespace game
