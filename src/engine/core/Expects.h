#pragma once
// Engine invariants, checked in debug builds (the dev and asan presets): a call that breaks one
// stops the program at once with a message that says what to do instead, before the broken
// state turns into a crash somewhere else. Release builds check nothing.
#include <source_location>

namespace engine {

[[noreturn]] void invariantBroken(const char* fix, const std::source_location& where);

inline void expects(bool holds, const char* fix,
                    const std::source_location& where = std::source_location::current()) {
#ifndef NDEBUG
  if (!holds) invariantBroken(fix, where);
#else
  (void)holds;
  (void)fix;
  (void)where;
#endif
}

}  // namespace engine
