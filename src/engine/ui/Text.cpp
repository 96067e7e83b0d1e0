/*
 * Converts text alignments to and from their names through one table, where the position is the
 * enum value.
 */
#include "engine/ui/Text.h"

#include <array>

namespace engine {

namespace {
// Must keep the order of TextAnchor: MiddleCenter is 4 in both.
constexpr std::array<const char*, 9> kNames = {"UpperLeft", "UpperCenter", "UpperRight",
                                               "MiddleLeft", "MiddleCenter", "MiddleRight",
                                               "LowerLeft", "LowerCenter", "LowerRight"};
}

const char* textAnchorName(TextAnchor a) { return kNames[static_cast<std::size_t>(a)]; }

bool parseTextAnchor(const std::string& s, TextAnchor& out) {
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (s == kNames[i]) {
      out = static_cast<TextAnchor>(i);
      return true;
    }
  // An unknown name leaves out untouched.
  return false;
}

}  // namespace engine
