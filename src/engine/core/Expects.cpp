/*
 * Prints the broken invariant and its call site, flushes so the message survives, then aborts.
 */
#include "engine/core/Expects.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void invariantBroken(const char* fix, const std::source_location& where) {
  std::fprintf(stderr, "engine invariant broken in %s (%s:%u): %s\n", where.function_name(), where.file_name(),
               static_cast<unsigned>(where.line()), fix);
  std::fflush(stderr);
  std::abort();
}

}  // namespace engine
