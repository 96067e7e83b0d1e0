/*
 * Prints error-level log lines to stderr, flushed at once, and drops other levels.
 */
#include "app/TerminalLog.h"

#include <iostream>

namespace app {

void TerminalLog::write(engine::LogLevel level, std::string_view text) {
  if (level == engine::LogLevel::Error) std::cerr << "error: " << text << std::endl;
}

}  // namespace app
