#pragma once
#include <cstdint>

namespace engine {
// Objects and components get ids that are never reused in a run, so a handle to something
// destroyed fails to resolve instead of reaching whatever took its memory.
using ObjectId = std::uint64_t;
using ComponentId = std::uint64_t;
inline constexpr std::uint64_t kNoId = 0;
}  // namespace engine
