#pragma once
// The media table (engine/backend/Media.h): linked into tests and benchmarks, loaded from the
// module beside the game's binary by the game itself. Null, with the reason, when the module
// cannot be loaded.
#include <string>

#include "engine/backend/Media.h"

namespace app {

const engine::backend::Media* media(std::string& error);

}  // namespace app
