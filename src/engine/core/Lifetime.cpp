/*
 * Compares the world's time with the creation stamp on each update.
 */
#include "engine/core/Lifetime.h"

#include "engine/core/World.h"

namespace engine {

void Lifetime::Created() { born_ = world().time(); }

void Lifetime::Update() {
  // The margin keeps a time that falls short by rounding alone from costing another update.
  if (world().time() + 1e-9 >= born_ + seconds) object().destroy();
}

}  // namespace engine
