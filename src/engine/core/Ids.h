#pragma once
#include <cstdint>

namespace engine {
// Objects and components get ids that are never reused in a run, so a handle to something
// destroyed fails to resolve instead of reaching whatever took its memory.
using ObjectId = std::uint64_t;
using ComponentId = std::uint64_t;
inline constexpr std::uint64_t kNoId = 0;
// A component keeps its id in 56 bits beside its flags; at a million ids a second a run would
// reach this after two thousand years.
inline constexpr std::uint64_t kLastId = (std::uint64_t{1} << 56) - 1;
}  // namespace engine
